// The applies-to record and the real array of a what-if data edit.
#include "scenario/wis_records.hpp"

#include "core/run_position.hpp"

#include <stdexcept>

namespace zanto::scenario {

namespace {

// The integer fields of a record (1..13 and 15..17), in field order, as
// pointers into it; the kind (field 14) is a logical of its own.
template <class R>
auto IntFields(R& r) {
    // The order must stay that of the field numbers, since IntSlot turns a number straight into a
    // position here. On a const record R is deduced const, so the pointers are read-only and
    // field() and set_field() can share the one list.
    return std::array{&r.scen_no, &r.cal_year, &r.base_year, &r.season, &r.area_method,
                      &r.area_type, &r.area_number, &r.sub_area, &r.area_index, &r.veh_class,
                      &r.model_year, &r.myr_index, &r.age, &r.tg_slot, &r.tech_group, &r.fuel};
}

// Fields after the kind move down one place because field 14 has no pointer in the list: 13 gives
// slot 12, 15 gives slot 13 and 17 gives slot 15. Callers must deal with 14 first, as it would
// land on slot 12, the age.
std::size_t IntSlot(int n) { return static_cast<std::size_t>(n < 14 ? n - 1 : n - 2); }

}  // namespace

std::int32_t WISAppliesTo::field(int n) const noexcept {
    // A number outside 1..17 reads the same as an unset field.
    if (n < 1 || n > kAppliesToFields) return -1;
    if (n == 14) return evap ? 1 : 0;
    return *IntFields(*this)[IntSlot(n)];
}

void WISAppliesTo::set_field(int n, std::int32_t value) noexcept {
    // An unknown field number is ignored and the record stays as it was.
    if (n < 1 || n > kAppliesToFields) return;
    if (n == 14) {
        evap = value != 0;
        return;
    }
    *IntFields(*this)[IntSlot(n)] = value;
}

WISAppliesTo AppliesToOf(const RunPosition& p) noexcept {
    WISAppliesTo a;
    a.scen_no = p.scenario;
    a.cal_year = p.cal_year;
    a.base_year = p.base_year;
    a.season = p.season;
    a.area_method = p.area_method;
    a.area_type = p.area_type;
    a.area_number = p.area_number;
    a.sub_area = p.sub_area;
    a.area_index = p.area_index;
    a.veh_class = index_value(p.veh_class);
    a.model_year = p.model_year;
    a.myr_index = p.model_year_index;
    a.age = p.age;
    a.evap = p.evap_tg;
    a.tg_slot = p.tg_slot;
    a.tech_group = p.tg;
    a.fuel = index_value(p.fuel);
    return a;
}

// Mirrors AppliesToOf field by field, so a field added to one must be added to the other. Unset
// fields are copied too and overwrite what the position held.
void CopyAppliesTo(const WISAppliesTo& a, RunPosition& p) noexcept {
    p.scenario = a.scen_no;
    p.cal_year = a.cal_year;
    p.base_year = a.base_year;
    p.season = a.season;
    p.area_method = a.area_method;
    p.area_type = a.area_type;
    p.area_number = a.area_number;
    p.sub_area = a.sub_area;
    p.area_index = a.area_index;
    p.veh_class = index_from<VehClass>(a.veh_class);
    p.model_year = a.model_year;
    p.model_year_index = a.myr_index;
    p.age = a.age;
    p.evap_tg = a.evap;
    p.tg_slot = a.tg_slot;
    p.tg = a.tech_group;
    p.fuel = index_from<Fuel>(a.fuel);
}

WISArray::WISArray(std::array<std::int32_t, 4> extents) : WISArray(extents, {1, 1, 1, 1}) {}

WISArray::WISArray(std::array<std::int32_t, 4> extents, std::array<std::int32_t, 4> lowers)
    : extent(extents), lower(lowers) {
    std::size_t n = 1;
    for (std::int32_t e : extent) {
        // Tested before the cast, which would turn a negative extent into a huge count. An extent
        // of 0 is allowed: the array is then empty and in_bounds refuses every index.
        if (e < 0) throw std::length_error("WISArray: negative extent");
        n *= static_cast<std::size_t>(e);
    }
    values.assign(n, 0.0f);
}

bool WISArray::in_bounds(int i1, int i2, int i3, int i4) const noexcept {
    const int idx[4] = {i1, i2, i3, i4};
    for (std::size_t d = 0; d < 4; ++d) {
        const long long v = idx[d] == kLow ? lower[d] : idx[d];
        // The upper end is worked out in 64 bits so that lower plus extent cannot overflow.
        if (v < lower[d] || v >= static_cast<long long>(lower[d]) + extent[d]) return false;
    }
    return true;
}

std::size_t WISArray::offset(int i1, int i2, int i3, int i4) const {
    // Only the extents are tested here, not the size of values, so whoever changes extent must
    // resize values to match.
    if (!in_bounds(i1, i2, i3, i4)) throw std::out_of_range("WISArray: index out of bounds");
    const int idx[4] = {i1, i2, i3, i4};
    std::size_t off = 0;
    std::size_t stride = 1;
    for (std::size_t d = 0; d < 4; ++d) {
        const int v = idx[d] == kLow ? lower[d] : idx[d];
        // With extents 24, 3, 1, 1 and lower bounds 1, indices (2, 3) give 1 + 2 * 24 = 49; the
        // dimensions left at kLow add 0.
        off += static_cast<std::size_t>(v - lower[d]) * stride;
        stride *= static_cast<std::size_t>(extent[d]);
    }
    return off;
}

float& WISArray::at(int i1, int i2, int i3, int i4) { return values[offset(i1, i2, i3, i4)]; }
float WISArray::at(int i1, int i2, int i3, int i4) const { return values[offset(i1, i2, i3, i4)]; }

}  // namespace zanto::scenario
