// The run position the report tests write under: a calendar year, annual
// (season 15), an area as the area method, type and number name it, and the
// fixed run stamp "2019/12/18 10:30:05".
#pragma once

#include "core/run_position.hpp"

namespace zanto::test {

inline RunPosition report_position(int area_method, int area_type, int area_number, int area_index, int sub_area,
                                   int cal_year = 2020) {
    RunPosition p;
    p.cal_year = cal_year;
    p.season = 15;
    p.area_method = area_method;
    p.area_type = area_type;
    p.area_number = area_number;
    p.area_index = area_index;
    p.sub_area = sub_area;
    p.set_stamp("2019/12/18 10:30:05");
    return p;
}

}  // namespace zanto::test
