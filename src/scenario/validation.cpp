// Scenario validation.
#include "scenario/validation.hpp"

#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/selections.hpp"

namespace zanto::scenario {

namespace {

bool CommonOptionsValid(const ScenRec& s) { return IsValidPMMode(s.pm_mode) && IsValidHCMode(s.hc_mode); }

// At least one report flag must be set. The speed-bin width matters only when Detail_Speeds is
// among them: width 7 fails with that flag set and passes without it.
bool TalvekPart(const ScenRec& s) {
    if (!AnyFlagSet(s.talvek_rpt)) return false;
    return !SpeedBinMissing(s);
}

bool ZantoPart(const ScenRec& s) {
    return AnyFlagSet(s.zanto_rpt) && s.speed_count > 0 && s.temp_count > 0 && s.rh_count > 0;
}

bool QuilmardPart(const ScenRec& s) {
    return AnyFlagSet(s.quilmard_rpt) && s.bag_option >= 1 && s.bag_option <= 6 &&
           (s.correction_option == 1 || s.correction_option == 2);
}

// Width 5 is one of the three that IsValidSpeedBin accepts, so SpeedBinMissing is false
// afterwards. A valid width, or any width without Detail_Speeds, is left as it was.
void RepairSpeedBin(ScenRec& s) {
    if (SpeedBinMissing(s)) s.talvek_speed_bin = 5;
}

}  // namespace

bool IsTerritoryArea(int type, int number) { return type == kAreaTypeCounty && number == kTerritoryCounty; }
bool IsValidAreaMethod(int method) { return method >= 1 && method <= 3; }

bool IsAreaMethodAllowed(int type, int number, int method) {
    if (method == kAreaMethodByArea || method == kAreaMethodAverage) return true;
    return method == kAreaMethodOneCounty && IsTerritoryArea(type, number) && !CountySplit(number);
}

bool IsAreaSelValid(int type, int number, int method) {
    return IsTerritoryArea(type, number) && IsAreaMethodAllowed(type, number, method);
}

bool AreaHasSubAreas(int type, int number) {
    if (IsTerritoryArea(type, number)) return CountySplit(number);
    return true;
}

bool IsValidSubArea(int sub_area) { return sub_area >= 1 && sub_area <= kSpareSubArea; }

// For a state only the number is cleared and the method is kept. One-County is forced only while
// the territory's county is unsplit, the same condition under which IsAreaMethodAllowed accepts
// that method.
void NormaliseAreaSel(int type, int& number, int& method) {
    if (type == kAreaTypeState) {
        number = 0;
        return;
    }
    if (IsTerritoryArea(type, number) && !CountySplit(number)) method = kAreaMethodOneCounty;
}

bool IsValidPMMode(int pm) { return pm >= 1 && pm <= 3; }
bool IsValidHCMode(int hc) { return hc == 1 || hc == 8 || hc == 9 || hc == 11; }

bool IsValidSpeedBin(const ScenRec& s) {
    return s.talvek_speed_bin == 1 || s.talvek_speed_bin == 5 || s.talvek_speed_bin == 10;
}

bool SpeedBinMissing(const ScenRec& s) {
    return s.talvek_rpt(TalvekReport::Detail_Speeds) && !IsValidSpeedBin(s);
}

bool IsValidFuel(int fuel) { return fuel >= 1 && fuel <= 3; }

TechGroupHasData& tech_group_has_data_hook() {
    static TechGroupHasData hook = nullptr;
    return hook;
}

bool IsValidTG(int tg, bool evap) {
    // The range is tested before the hook is called, so an installed hook receives only groups 1
    // to kTechGroupCount.
    if (tg < 1 || tg > kTechGroupCount) return false;
    const TechGroupHasData has_data = tech_group_has_data_hook();
    return has_data == nullptr || has_data(tg, evap);
}

// Only trailing blanks are dropped, so kUntitled padded with spaces still counts as no title.
bool ScenHasTitle(const ScenRec& s) { return TrimRight(s.title) != kUntitled; }

bool CheckModeOptions(const ScenRec& s) {
    if (!CommonOptionsValid(s)) return false;
    switch (s.mode) {
        case kModeTalvek: return TalvekPart(s);
        case kModeZanto: return ZantoPart(s);
        case kModeQuilmard: return QuilmardPart(s);
        default: return false;
    }
}

// The speed-bin width is the one option repaired. An invalid PM or HC mode, or a TALVEK scenario
// with no report flag, still gives false, and the record keeps the repaired width even then.
bool FixModeOptions(ScenRec& s) {
    if (s.mode == kModeTalvek) RepairSpeedBin(s);
    return CheckModeOptions(s);
}

bool ScenComplete(const ScenRec& s) {
    return IsAreaSelValid(s.area_type, s.area_number, s.area_method) && AnyCYrSelected_Scen(s) &&
           AnySeasonSelected_Scen(s) && AnyMYrSelected_Scen(s) && AnyVehSelected_Scen(s) &&
           ScenHasTitle(s) && CheckModeOptions(s);
}

}  // namespace zanto::scenario
