// The legacy area tables of the model's built-in area set: names of the air
// basins, air districts, counties and sub-areas, the basin, district and
// county of each sub-area, the county split flags and the representative
// sub-areas.
//
// Fixed rows: the territory (county 38 "Tarvessia", sub-area 43
// "Tarvessia     (VQ)", in basin 12 and district 3, county not split), the
// spare sub-area 70 ("ExtraGAI 70", in no area), the basin of every
// sub-area, district 3 holding all of basin 12 (sub-areas 39 to 47), and the
// representative sub-areas. Every other name, code and district or county
// membership below is a placeholder of this program, made to keep the legacy
// tables whole and consistent (each district's and county's representative
// sub-area lies in that district or county; a county is split exactly when
// its sub-areas lie in several basins); the territory's runs never reach
// those rows. The representative of basin 10 is sub-area 67 of basin 4, as
// the legacy table has it.
#include "scenario/area_tables.hpp"

namespace zanto::scenario::tables {

const std::array<std::string_view, kBasins> kBasinNames = {
    "Northern Reaches", "Upper Coast", "Lake Dunmere", "Eastern Ranges", "Central Valley",
    "Highland Plateau", "Western Slopes", "Salt Flats", "Capital Bay", "Southern Foothills",
    "Coastal Strait", "Tarvessia Sound", "Southern Plains", "Desert Steppe", "Borderlands"};

const std::array<std::string_view, kBasins> kBasinCodes = {
    "NR", "UC", "LD", "ER", "CV", "HP", "WS", "SF", "CB", "SH", "CS", "TS", "SP", "DS", "BL"};

const std::array<std::string_view, kDistricts> kDistrictNames = {
    "Caskwell County APCD", "Thornbury County APCD", "Tarvessia Sound AQMD",
    "Dunmere County APCD", "Elvary County APCD", "Fenwick County APCD", "Istelle County APCD",
    "Ivybridge County APCD", "Kellmarsh County APCD", "Brenholt County APCD",
    "Morrowen County APCD", "Quarrendon County APCD", "Quarrendon East APCD",
    "Ravensholt County APCD", "Valdremont County APCD", "Westerlyn County APCD",
    "Zennor County APCD", "Ashgrove County APCD", "Blackfen County APCD",
    "Lindqvar County APCD", "Drakemoor County APCD", "Valdremont East APCD",
    "Falconridge County APCD", "Ironwold County APCD", "Larkspur County APCD",
    "Jorvane County APCD", "Northmere County APCD", "Pinecrest County APCD",
    "Stonebridge County APCD", "Underhill County APCD", "Saltmere County APCD",
    "Cinderford County APCD", "Frostvale County APCD", "Glenmorrow County APCD",
    "Hollowmere County APCD"};

// Made codes, one per district above (the districts are placeholders too):
// three letters of the name, distinct.
const std::array<std::string_view, kDistricts> kDistrictCodes = {
    "CSK", "THB", "TVS", "DUN", "ELV", "FEN", "IST", "IVY", "KEL", "BRE", "MOR", "QUA",
    "QUE", "RAV", "VAL", "WES", "ZEN", "ASH", "BLK", "LIN", "DRK", "VLE", "FAL", "IRN",
    "LRK", "JOR", "NOR", "PIN", "STB", "UND", "SAL", "CIN", "FRO", "GLN", "HOL"};

const std::array<std::string_view, kCounties> kCountyNames = {
    "Aldmoor", "Brenholt", "Caskwell", "Dunmere", "Elvary", "Fenwick", "Galdren", "Harrowby",
    "Istelle", "Jorvane", "Kellmarsh", "Lindqvar", "Morrowen", "Nethercombe", "Orlesby",
    "Pellinor", "Quarrendon", "Ravensholt", "Saltmere", "Thornbury", "Ulverdale", "Valdremont",
    "Westerlyn", "Yarrowby", "Zennor", "Ashgrove", "Blackfen", "Coldharbour", "Drakemoor",
    "Eastmarch", "Falconridge", "Greyhollow", "Highcliff", "Ironwold", "Juniper Vale",
    "Kingsreach", "Larkspur", "Tarvessia", "Mossbank", "Northmere", "Oakhaven", "Pinecrest",
    "Queensport", "Redwater", "Stonebridge", "Tidewell", "Underhill", "Vexmoor", "Willowmere",
    "Amberlyn", "Briarwood", "Cinderford", "Deepdale", "Emberton", "Frostvale", "Glenmorrow",
    "Hollowmere", "Ivybridge"};

const std::array<std::string_view, kSubAreaSlots> kSubAreaNames = {
    "Brenholt      (NR)", "Nethercombe   (NR)", "Ashgrove      (NR)", "Quarrendon    (UC)",
    "Caskwell      (LD)", "Elvary        (LD)", "Caskwell      (CV)", "Elvary        (CV)",
    "Istelle       (CV)", "Valdremont    (CV)", "Drakemoor     (CV)", "Lindqvar      (CV)",
    "Greyhollow    (CV)", "Tidewell      (CV)", "Frostvale     (CV)", "Blackfen      (HP)",
    "Juniper Vale  (HP)", "Redwater      (HP)", "Harrowby      (WS)", "Lindqvar      (WS)",
    "Westerlyn     (WS)", "Valdremont    (WS)", "Deepdale      (WS)", "Ravensholt    (SF)",
    "Zennor        (SF)", "Underhill     (SF)", "Dunmere       (CB)", "Fenwick       (CB)",
    "Kellmarsh     (CB)", "Falconridge   (CB)", "Ironwold      (CB)", "Stonebridge   (CB)",
    "Highcliff     (CB)", "Briarwood     (CB)", "Cinderford    (CB)", "Hollowmere    (CB)",
    "Ivybridge     (CB)", "Larkspur      (CS)", "Aldmoor       (TS)", "Galdren       (TS)",
    "Ulverdale     (TS)", "Coldharbour   (TS)", "Tarvessia     (VQ)", "Oakhaven      (TS)",
    "Queensport    (TS)", "Vexmoor       (TS)", "Willowmere    (TS)", "Jorvane       (SP)",
    "Orlesby       (SP)", "Pellinor      (SP)", "Thornbury     (SP)", "Yarrowby      (SP)",
    "Mossbank      (SP)", "Amberlyn      (SP)", "Emberton      (SP)", "Northmere     (DS)",
    "Pinecrest     (DS)", "Glenmorrow    (DS)", "Saltmere      (BL)", "Eastmarch     (BL)",
    "Highcliff     (BL)", "Kingsreach    (BL)", "Morrowen      (SH)", "Orlesby       (SH)",
    "Quarrendon    (ER)", "Ravensholt    (ER)", "Saltmere      (ER)", "Thornbury     (ER)",
    "Ashgrove      (ER)", "ExtraGAI 70"};

// Basin, district and county of sub-areas 1..70.
const std::array<Membership, kSubAreaSlots> kMembers = {{
    {1, 10, 2}, {1, 10, 14}, {1, 10, 26}, {2, 13, 17}, {3, 13, 3}, {3, 13, 5}, {5, 1, 3},
    {5, 5, 5}, {5, 7, 9}, {5, 15, 22}, {5, 21, 29}, {5, 21, 12}, {5, 21, 32}, {5, 33, 46},
    {5, 33, 55}, {6, 19, 27}, {6, 19, 35}, {6, 19, 44}, {7, 16, 8}, {7, 20, 12}, {7, 16, 23},
    {7, 22, 22}, {7, 22, 53}, {8, 14, 18}, {8, 17, 25}, {8, 30, 47}, {9, 4, 4}, {9, 6, 6},
    {9, 9, 11}, {9, 23, 31}, {9, 24, 34}, {9, 29, 45}, {9, 24, 33}, {9, 29, 51}, {9, 32, 52},
    {9, 35, 57}, {9, 8, 58}, {11, 25, 37}, {12, 3, 1}, {12, 3, 7}, {12, 3, 21}, {12, 3, 28},
    {12, 3, 38}, {12, 3, 41}, {12, 3, 43}, {12, 3, 48}, {12, 3, 49}, {13, 26, 10}, {13, 26, 15},
    {13, 26, 16}, {13, 26, 20}, {13, 26, 24}, {13, 26, 39}, {13, 26, 50}, {13, 26, 54},
    {14, 27, 40}, {14, 28, 42}, {14, 34, 56}, {15, 31, 19}, {15, 31, 30}, {15, 31, 33},
    {15, 31, 36}, {10, 11, 13}, {10, 11, 15}, {4, 12, 17}, {4, 12, 18}, {4, 18, 19}, {4, 2, 20},
    {4, 18, 26}, {-1, -1, -1}}};

// Counties 0..58.
const std::array<bool, kCounties + 1> kCountySplit = {
    false, false, false, true, false, true, false, false, false, false, false, false, true,
    false, false, true, false, true, true, true, true, false, true, false, false, false, true,
    false, false, false, false, false, false, true, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false};

const std::array<int, kBasins> kBasinRep = {
    1, 4, 5, 69, 7, 16, 21, 24, 31, 67, 38, 43, 48, 58, 59};

const std::array<int, kDistricts> kDistrictRep = {
    7, 68, 43, 27, 8, 28, 9, 37, 29, 1, 63, 65, 4, 24, 10, 21, 25, 69, 16, 20, 11, 22, 30, 31,
    38, 48, 56, 57, 32, 26, 59, 35, 15, 58, 36};

const std::array<int, kCounties> kCountyRep = {
    39, 1, 7, 27, 8, 28, 40, 19, 9, 48, 29, 20, 63, 2, 49, 50, 4, 24, 59, 51, 41, 10, 21, 52,
    25, 3, 16, 42, 11, 60, 30, 13, 61, 31, 17, 62, 38, 43, 53, 56, 44, 57, 45, 18, 32, 14, 26,
    46, 47, 54, 34, 35, 23, 55, 15, 58, 36, 37};

}  // namespace zanto::scenario::tables
