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

void Note_Area_Activity_Written(int sub_area) noexcept {
    if (sub_area >= 1 && sub_area <= kSubAreaSlots) written()[static_cast<std::size_t>(sub_area)] = true;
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
    for (int sa = 1; sa <= kSubAreaSlots; ++sa) Note_Area_Activity_Written(sa);
    return Area_Activity_Storage();
}

void Zero_Area_Activity(int sub_area) {
    Alloc_Area_Activity();
    if (sub_area < 1 || sub_area > kSubAreaSlots) return;
    ActivityArrays& a = *storage();
    ZeroSubAreaSlice(a.odo_age, sub_area);
    ZeroSubAreaSlice(a.odo_age_vktw, sub_area);
    ZeroSubAreaSlice(a.area_vkt, sub_area);
    ZeroSubAreaSlice(a.area_starts, sub_area);
    ZeroSubAreaSlice(a.area_idle, sub_area);
    ZeroSubAreaSlice(a.all_area_age_pop, sub_area);
    ZeroSubAreaSlice(a.area_age_pop_b, sub_area);
    ZeroSubAreaSlice(a.area_age_pop_c, sub_area);
    written()[static_cast<std::size_t>(sub_area)] = false;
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
    for (int sa = 1; sa <= kSubAreaSlots; ++sa) {
        if (!w[static_cast<std::size_t>(sa)]) continue;
        ZeroSubAreaSlice(a.area_vkt, sa);
        ZeroSubAreaSlice(a.area_starts, sa);
        ZeroSubAreaSlice(a.area_idle, sa);
        w[static_cast<std::size_t>(sa)] = false;
    }
}

}  // namespace zanto::data
