// The activity arrays: allocation once, zeroing by sub-area slice or whole.
#include "data/activity.hpp"

#include "platform/memory.hpp"

#include <memory>

namespace zanto::data {

namespace {

std::unique_ptr<ActivityArrays>& storage() {
    static std::unique_ptr<ActivityArrays> arrays;
    return arrays;
}

}  // namespace

void Alloc_Area_Activity() {
    // The eight arrays are made together, in the order of their members, so
    // one pointer tells whether they exist.
    if (!storage()) storage() = std::make_unique<ActivityArrays>();
}

bool Area_Activity_Allocated() noexcept { return storage() != nullptr; }

ActivityArrays& Area_Activity() {
    Alloc_Area_Activity();
    return *storage();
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
}

void Zero_All_Area_Activity() {
    // Whole arrays in one call each: their pages go back to the system, and
    // only the sub-areas a run writes come back.
    Alloc_Area_Activity();
    ActivityArrays& a = *storage();
    const auto release = [](auto& table) {
        platform::ReleaseBlock(table.data(), table.size() * sizeof(*table.data()));
    };
    release(a.odo_age);
    release(a.odo_age_vktw);
    release(a.area_vkt);
    release(a.area_starts);
    release(a.area_idle);
    release(a.all_area_age_pop);
    release(a.area_age_pop_b);
    release(a.area_age_pop_c);
}

}  // namespace zanto::data
