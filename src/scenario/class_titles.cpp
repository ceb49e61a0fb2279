// The centred vehicle-class titles (see the header).
#include "scenario/class_titles.hpp"

#include <array>
#include <string>

namespace zanto::scenario {

namespace {

// Gives fixed-width report headings for vehicle classes by number. The table holds the bare titles
// in class order, so class n sits at index n - 1 and reordering the entries would relabel classes.
// A compile-time check keeps them within the column width; on first use they are padded into a
// static array, and lookups return views into it.
constexpr std::array<std::string_view, 21> kTitles = {
    "Private Cars (PC)",
    "Taxi",
    "Light Goods Vehicles<=2.5t",
    "Lt Goods Vehicles 2.5-3.5t",
    "Light Goods Vehicles>3.5t",
    "Medium & Heavy Goods Vehicles<=15t",
    "Medium & Heavy Goods Vehicles>15t",
    "Public Light Buses",
    "Private Light Bus <=3.5t",
    "Private Light Bus >3.5t",
    "Non-franchised Bus<=6.4t",
    "Non-franchised Bus 6.4-15t",
    "Non-franchised Bus >15t",
    "Franchised Bus (SD)",
    "Franchised Bus (DD)",
    "Motorcycles  (MC)",
    "<Placeholder (P1)>",
    "<Placeholder (P2)>",
    "<Placeholder (P3)>",
    "<Placeholder (P4)>",
    "<Placeholder (P5)>",
};

constexpr bool all_fit() {
    for (std::string_view t : kTitles)
        if (t.size() > kVehClassTitleWidth) return false;
    return true;
}
static_assert(all_fit(), "every class title fits its 35 columns");

std::string centred(std::string_view title) {
    // Both sizes are unsigned, so a longer title would wrap round; the static_assert rules that
    // out. "Taxi" leaves 31 blanks, 15 before and 16 after.
    const std::size_t room = kVehClassTitleWidth - title.size();
    const std::size_t before = room / 2;
    return std::string(before, ' ') + std::string(title) + std::string(room - before, ' ');
}

const std::array<std::string, 21>& centred_titles() {
    static const std::array<std::string, 21> titles = [] {
        std::array<std::string, 21> t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = centred(kTitles[i]);
        return t;
    }();
    return titles;
}

}  // namespace

std::string_view VEH_CLASS_TITLE(int veh_class) noexcept {
    if (veh_class < 1 || veh_class > 21) return {};
    return centred_titles()[static_cast<std::size_t>(veh_class - 1)];
}

}  // namespace zanto::scenario
