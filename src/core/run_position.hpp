// The run position: the current step of a run (scenario, calendar year, area,
// vehicle class, model year, technology group, fuel, ...) and the run's time
// stamp. Its first 17 fields are those of a data edit's applies-to record, in
// the same order, so a run step can be compared with an edit directly.
#pragma once

#include "core/index_types.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace zanto {

struct RunPosition {
    // Number of fields shared with an applies-to record.
    static constexpr int kStepFields = 17;
    static constexpr std::size_t kStampLength = 19;

    std::int32_t scenario = -1;
    std::int32_t cal_year = -1;
    std::int32_t base_year = -1;
    std::int32_t season = -1;
    std::int32_t area_method = -1;
    std::int32_t area_type = -1;
    std::int32_t area_number = -1;
    // 1 to 70; 0 or below when none.
    std::int32_t sub_area = -1;
    // 1 to 69 the position in the area loop list; 0 or below the totals of
    // all areas; 70 or above the area average.
    std::int32_t area_index = -1;
    // The vehicle class of the step; kNoVehClass when none.
    VehClass veh_class = kNoVehClass;
    std::int32_t model_year = -1;
    std::int32_t model_year_index = -1;
    std::int32_t age = -1;
    // True for an evaporative technology group, false for an exhaust one.
    bool evap_tg = false;
    std::int32_t tg_slot = -1;
    std::int32_t tg = -1;
    // The fuel of the step; kNoFuel when none.
    Fuel fuel = kNoFuel;
    // The run's time stamp "YYYY/MM/DD hh:mm:ss", blank when unset.
    std::array<char, kStampLength> stamp = blank_stamp();
    // True while the records of a level that covers every vehicle class (an
    // area's, a calendar year's) are written: their row is ClassRow::ALL.
    bool all_vehicles = false;

    static constexpr std::array<char, kStampLength> blank_stamp() {
        std::array<char, kStampLength> s{};
        s.fill(' ');
        return s;
    }
    std::string_view stamp_text() const { return {stamp.data(), stamp.size()}; }
    // Takes the stamp blank-padded or cut to 19 characters.
    void set_stamp(std::string_view text) {
        stamp = blank_stamp();
        std::copy_n(text.begin(), std::min(text.size(), stamp.size()), stamp.begin());
    }

    friend bool operator==(const RunPosition&, const RunPosition&) = default;
};

}  // namespace zanto
