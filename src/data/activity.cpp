// The activity arrays: allocation once, zeroing by sub-area slice or whole.
#include "data/activity.hpp"

#include "platform/memory.hpp"

#include <array>
#include <memory>

namespace zanto::data {

namespace {

std::unique_ptr<ActivityArrays>& storage() {
    static std::unique_ptr<ActivityArrays> arrays;
    return arrays;
}

// Sub-areas whose travel, starts or idle slices may be non-zero; index 0
// unused. A fresh allocation is all zero.
std::array<bool, kSubAreaSlots + 1>& written() {
    static std::array<bool, kSubAreaSlots + 1> w{};
    return w;
}

template <class T>
void clear_in_place(T& table) noexcept {
    // Kept mapped: the next build writes the same pages again. Only the
    // parts a build wrote (the territory's, as a rule) are cleared.
    platform::ClearNonZero(table.data(), table.size() * sizeof(*table.data()));
}

}  // namespace

void Note_Area_Activity_Written(SubArea sub_area) noexcept {
    const int d = index_value(sub_area);
    if (d >= 1 && d <= kSubAreaSlots) written()[static_cast<std::size_t>(d)] = true;
}

void Alloc_Area_Activity() {
    // The eight arrays are made together, in the order of their members, so
    // one pointer tells whether they exist.
    if (!storage()) storage() = std::make_unique<ActivityArrays>();
}

bool Area_Activity_Allocated() noexcept { return storage() != nullptr; }

ActivityArrays& Area_Activity_Storage() {
    Alloc_Area_Activity();
    return *storage();
}

ActivityArrays& Area_Activity() {
    for (SubArea sa : kSubAreas) Note_Area_Activity_Written(sa);
    return Area_Activity_Storage();
}

void Zero_All_Area_Activity() {
    Alloc_Area_Activity();
    ActivityArrays& a = *storage();
    clear_in_place(a.odo_age);
    clear_in_place(a.odo_age_vktw);
    clear_in_place(a.all_area_age_pop);
    clear_in_place(a.area_age_pop_b);
    clear_in_place(a.area_age_pop_c);
    auto& w = written();
    for (SubArea sa : kSubAreas) {
        const auto at = static_cast<std::size_t>(index_value(sa));
        if (!w[at]) continue;
        ZeroSubAreaSlice(a.area_vkt, sa);
        ZeroSubAreaSlice(a.area_starts, sa);
        ZeroSubAreaSlice(a.area_idle, sa);
        w[at] = false;
    }
}

}  // namespace zanto::data
