// The detailed inventory file: header, column line, level records and
// speed-bin records (see the header).
#include "reports/inventory/tkn_records.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "data/pm_size.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/work/inv_acc.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRecRoutine = "Print_Tkn_Rec";
constexpr std::string_view kSpeedRoutine = "Print_Tkn_Speeds";
constexpr std::string_view kHeadRoutine = "Print_Tkn_Header";
constexpr std::string_view kLineRoutine = "Tkn_SpeedLine";

constexpr int kWithIM = 2;
using units::kKmPerMile;
constexpr int kMaxSpeedBins = 90;

// The records being built: one buffer for the program, grown as needed and
// never cut; its capacity stays from one record to the next. A record is
// written from a cursor into room made for it (begin, the most its fields
// can take) and closed with its line end (end); the records of one call of
// the entries go out together, in writes of a few dozen kilobytes (every
// write checked). A call begins a batch of its own, so a call stopped by a
// failure leaves nothing behind.
class TknLine {
public:
    void begin_batch() noexcept { n_ = 0; }
    char* begin(std::size_t most) {
        if (capacity_ - n_ < most + kLineEnd.size()) grow(most + kLineEnd.size());
        return buf_.get() + n_;
    }
    // Ends the record at p; the batch goes out once it is long.
    void end(char* p, std::string_view routine) {
        std::memcpy(p, kLineEnd.data(), kLineEnd.size());
        n_ = static_cast<std::size_t>(p + kLineEnd.size() - buf_.get());
        if (n_ >= kBatch) flush(routine);
    }
    void flush(std::string_view routine) {
        if (n_ == 0) return;
        const std::string_view batch(buf_.get(), n_);
        n_ = 0;
        CheckedWrite(kTknUnit, batch, routine);
    }

private:
    static constexpr std::size_t kBatch = 32768;
    void grow(std::size_t count) {
        const std::size_t capacity = std::max(2 * capacity_, n_ + count);
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(grown.get(), buf_.get(), n_);
        buf_ = std::move(grown);
        capacity_ = capacity;
    }
    std::size_t capacity_ = 2 * kBatch;
    std::unique_ptr<char[]> buf_ = std::make_unique_for_overwrite<char[]>(capacity_);
    std::size_t n_ = 0;
};

TknLine& tkn_line() {
    static TknLine line;  // calculation thread only
    return line;
}

// The fields, each written at p in the room of its record; the end of it.
// A field is a comma and its text without trailing blanks (the layout drops
// the blanks a line ends in before every field and at the record's end, so
// a field's own trailing blanks never show).
constexpr std::size_t kMostNumber = 1 + std::max(kRealFreeChars, std::size_t{20});
char* put_raw(char* p, std::string_view t) noexcept {
    if (t.empty()) return p;  // an empty view may hold no address
    std::memcpy(p, t.data(), t.size());
    return p + t.size();
}
char* put_text(char* p, std::string_view t) noexcept {
    *p++ = ',';
    return put_raw(p, TrimRight(t));
}
char* put_int(char* p, long long value) noexcept {
    *p++ = ',';
    return PutInt(p, value);
}
char* put_zero(char* p) noexcept {
    std::memcpy(p, ",0", 2);
    return p + 2;
}

// The column name of a field, for the message of a value that cannot be
// written.
std::string column_name(int hc_choice, int field) {
    const std::string line = TknColumnLine(hc_choice);
    std::size_t start = 0;
    for (int f = 1; f < field; ++f) start = line.find(',', start) + 1;
    return line.substr(start, line.find(',', start) - start);
}

// A real in the free form, "0" for zero; a value that is not finite is never
// written (the input file fails, naming the column).
char* put_real(char* p, float value, int hc_choice, int field, std::string_view routine) {
    if (!std::isfinite(value)) [[unlikely]]
        RequireFinite(kTknUnit, value, column_name(hc_choice, field), routine);
    if (value == 0.0f) return put_zero(p);
    *p++ = ',';
    return PutRealFree(p, value);
}

// The pollutant of a slot, the HC choice for slot 1 (a valid choice, 1, 8, 9
// or 11: choices_valid is asked first).
Pollutant slot_pollutant(const TknSlot& slot, int hc_choice) {
    return slot.pollutant == Pollutant::THC ? index_from<Pollutant>(hc_choice) : slot.pollutant;
}

// The area field of a record: the area's title, its commas as semicolons.
// Worked out once for the area the records are of.
std::string_view area_field(const scenario::ScenRec& scen, int sub_area) {
    static struct {
        int method = 0, type = 0, number = 0, sub_area = 0;
        bool known = false;
        std::string text;
    } last;  // calculation thread only
    if (!last.known || last.method != scen.area_method || last.type != scen.area_type ||
        last.number != scen.area_number || last.sub_area != sub_area) {
        last.text.assign(TrimRight(scenario::AreaTitle_ScenSub(scen, sub_area)));
        std::replace(last.text.begin(), last.text.end(), ',', ';');
        last = {scen.area_method, scen.area_type, scen.area_number, sub_area, true, std::move(last.text)};
    }
    return last.text;
}

// The most a record of a level takes: its lead fields and 31 numbers.
std::size_t most_of_record(std::string_view rec_type, std::string_view label, std::string_view area) noexcept {
    constexpr std::size_t kLeadTexts = TknLeadField("Pop") - 1;  // RecType to Period
    return rec_type.size() + label.size() + area.size() + kLeadTexts * kMostNumber + kTknFields * kMostNumber;
}

// Fields RecType to Period of a record at p; the end of them. The fields
// RecType to MdlYr are the same for every record of a level's call: they are
// built once and put again while their inputs stay.
char* lead_fields(char* p, std::string_view rec_type, std::string_view label, const scenario::ScenRec& scen,
                  const RunPosition& pos, int time_index) {
    static struct {
        std::string rec_type;
        int scenario = 0, cal_year = 0, method = 0, type = 0, number = 0, sub_area = 0, model_year = 0;
        VehClass veh_class = kNoVehClass;
        bool all_vehicles = false;
        bool known = false;
        std::string text;
    } lead;  // calculation thread only
    if (lead.known && lead.rec_type == rec_type && lead.scenario == pos.scenario && lead.cal_year == pos.cal_year &&
        lead.method == scen.area_method && lead.type == scen.area_type && lead.number == scen.area_number &&
        lead.sub_area == pos.sub_area && lead.veh_class == pos.veh_class && lead.all_vehicles == pos.all_vehicles &&
        lead.model_year == pos.model_year) {
        p = put_raw(p, lead.text);
    } else {
        char* const first = p;
        p = put_raw(p, TrimRight(rec_type));
        p = put_int(p, pos.scenario);
        p = put_int(p, pos.cal_year);
        p = put_text(p, area_field(scen, pos.sub_area));
        // A position with no class, other than the all-vehicles records,
        // names no row of the code table.
        std::string_view veh = "AllVeh";
        if (pos.all_vehicles) veh = VehClassCode(ClassRow::ALL);
        else if (IsVehClass(pos.veh_class)) veh = VehClassCode(pos.veh_class);
        p = put_text(p, veh);
        p = pos.model_year < 0 ? put_text(p, "AllMYr") : put_int(p, pos.model_year);
        lead.rec_type.assign(rec_type);
        lead.scenario = pos.scenario;
        lead.cal_year = pos.cal_year;
        lead.method = scen.area_method;
        lead.type = scen.area_type;
        lead.number = scen.area_number;
        lead.sub_area = pos.sub_area;
        lead.veh_class = pos.veh_class;
        lead.all_vehicles = pos.all_vehicles;
        lead.model_year = pos.model_year;
        lead.text.assign(first, p);
        lead.known = true;
    }
    p = put_text(p, label);
    return time_index > 24 ? put_text(p, "Day") : put_int(p, time_index);
}

// The scenario choices a record depends on; a code-built scenario may carry
// others, and then nothing is written.
bool choices_valid(const scenario::ScenRec& scen, std::string_view routine) {
    if (scenario::IsValidHCMode(scen.hc_mode) && scenario::IsValidPMMode(scen.pm_mode)) return true;
    ErrorMsg(routine, "HC choice " + IntToText(scen.hc_mode) + " or PM choice " + IntToText(scen.pm_mode) +
                          " has no columns: nothing written to \"" + UnitFileName(kTknUnit) + "\".");
    return false;
}

bool time_index_valid(int time_index) { return time_index >= 1 && time_index <= kLastTimeIndex; }

}  // namespace

std::string TknColumnLine(int hc_choice) {
    std::string line;
    for (std::string_view column : kTknLeadColumns) {
        if (!line.empty()) line += ',';
        line += column;
    }
    for (const TknSlot& slot : TknSlots()) {
        const std::string_view name = slot.pollutant == Pollutant::THC ? PollutantShortName(hc_choice) : slot.name;
        for (Process p : slot.processes) {
            line += ',';
            line += name;
            line += '_';
            line += ProcessCode(p);
        }
    }
    return line;
}

float TknPmConverted(int k, int choice, DetailTable table, Process process, const std::array<float, 6>& stored) {
    const auto part = [&](DetailTable u) {
        const int tb = index_value(u);
        const float divisor = data::PM_SIZE_FRAC(choice, tb, process);
        if (divisor == 0.0f) return 0.0f;
        return stored[static_cast<std::size_t>(tb - 1)] * (data::PM_SIZE_FRAC(k, tb, process) / divisor);
    };
    if (table == kTabGas) return part(kTabNonCat) + part(kTabCat);
    if (table == kTabTotal) return part(kTabNonCat) + part(kTabCat) + part(kTabDiesel) + part(kTabLPG);
    return part(table);
}

std::string_view TknSpeedLabelInto(char (&label)[32], int upper_mph, std::string_view code) {
    // The factor 1.6 in integer arithmetic, so that 5 mph is 8 and not 7.
    const int km = upper_mph * 16 / 10;
    char digits[24];
    char* end = PutInt(digits, km);
    std::size_t n = 3;
    // At least three characters, zeros in front of the digits (after a
    // minus sign), as IntToTextMinW writes them.
    const bool minus = digits[0] == '-';
    const char* first = digits + (minus ? 1 : 0);
    const auto count = static_cast<std::size_t>(end - first);
    if (minus) label[n++] = '-';
    for (std::size_t i = count + (minus ? 1 : 0); i < 3; ++i) label[n++] = '0';
    std::memcpy(label + n, first, count);
    n += count;
    label[n++] = '_';
    const std::size_t c = std::min(code.size(), sizeof label - n);
    std::memcpy(label + n, code.data(), c);
    return {label, n + c};
}

int TknTopSpeedBin(int level, int bins) {
    const InvAccRec& acc = InvAcc();
    const std::uint8_t written = InvAccFullClearing() ? kAllTables : WrittenTables(InvMember::SpeedEmissions, level);
    if (written == 0) return 0;
    bins = std::clamp(bins, 0, kMaxSpeedBins);
    for (int bin = bins; bin >= 1; --bin) {
        const SpeedBin b = index_from<SpeedBin>(bin);
        double sum = 0.0;
        for (DetailTable tb : index_range(kTabNonCat, kTabTotal)) {
            if ((written & TableBit(tb)) == 0) continue;
            for (Hour t : index_range<Hour>(1, kLastTimeIndex))
                for (InvPolSlot g : index_range<InvPolSlot>(1, kInvPolSlots))
                    sum += static_cast<double>(acc.speed_emissions(1, g, b, tb, t, level)) +
                           static_cast<double>(acc.speed_emissions(2, g, b, tb, t, level));
        }
        if (sum > 0.0) return bin;
    }
    return 0;
}

namespace {

// One speed-bin record into the batch.
void speed_line(std::string_view rec_type, std::string_view label, int level, const scenario::ScenRec& scen,
                const RunPosition& pos, SpeedBin bin, DetailTable table, int time_index) {
    const InvAccRec& acc = InvAcc();
    const int hc = scen.hc_mode;
    TknLine& l = tkn_line();
    char* p = l.begin(most_of_record(rec_type, label, area_field(scen, pos.sub_area)));
    const Hour hour = index_from<Hour>(time_index);
    p = lead_fields(p, rec_type, label, scen, pos, time_index);
    p = put_real(p, acc.activity(table, hour, kActPop, level), hc, TknLeadField("Pop"), kLineRoutine);
    p = put_real(p, acc.speed_travel(table, hour, bin, level) * kKmPerMile, hc, TknLeadField("VKT"),
                 kLineRoutine);
    p = put_zero(p);
    int field = TknLeadField("Trips");
    for (const TknSlot& slot : TknSlots()) {
        const InvPolSlot g = InvPolSlotOf(slot_pollutant(slot, hc));
        for (Process q : slot.processes) {
            ++field;
            p = q == kTknRunex
                    ? put_real(p, acc.speed_emissions(kWithIM, g, bin, table, hour, level), hc, field, kLineRoutine)
                    : put_zero(p);
        }
    }
    l.end(p, kLineRoutine);
}

}  // namespace

void Tkn_SpeedLine(std::string_view rec_type, std::string_view label, int level, const scenario::ScenRec& scen,
                   const RunPosition& pos, SpeedBin bin, DetailTable table, int time_index) {
    TknLine& l = tkn_line();
    l.begin_batch();
    speed_line(rec_type, label, level, scen, pos, bin, table, time_index);
    l.flush(kLineRoutine);
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::ScenRec;

using reports::kTknUnit;

void Print_Tkn_Header(ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Print_Tkn_Header");
    if (!reports::choices_valid(scen, reports::kHeadRoutine)) return;
    reports::Print_Header(scen, pos, kTknUnit, 0, 0);
    reports::WriteRecord(kTknUnit, reports::TknColumnLine(scen.hc_mode), reports::kHeadRoutine);
}

void Print_Tkn_Rec(std::string_view rec_type, std::string_view label, int level, ScenRec& scen, RunPosition& pos,
                   DetailTable table, int time_index) {
    data::TraceStep("Print_Tkn_Rec", level * 1000 + index_value(table) * 100 + time_index);
    using namespace reports;
    if (level < kLevelTechGroup || level > kLevelCalYear || table < kTabNonCat || table > kTabTotal ||
        !time_index_valid(time_index)) {
        ErrorMsg(kRecRoutine, "Level " + IntToText(level) + ", table " + IntToText(index_value(table)) +
                                  " or time index " + IntToText(time_index) +
                                  " is outside 1-5, 1-6 or 1-25: no record written to \"" + UnitFileName(kTknUnit) +
                                  "\".");
        return;
    }
    if (!choices_valid(scen, kRecRoutine)) return;
    const InvAccRec& acc = InvAcc();
    const int hc = scen.hc_mode;
    const int pm_choice = scen.pm_mode;
    TknLine& l = tkn_line();
    l.begin_batch();
    char* p = l.begin(most_of_record(rec_type, label, area_field(scen, pos.sub_area)));
    const Hour hour = index_from<Hour>(time_index);
    p = lead_fields(p, rec_type, label, scen, pos, time_index);
    p = put_real(p, acc.activity(table, hour, kActPop, level), hc, TknLeadField("Pop"), kRecRoutine);
    p = put_real(p, acc.activity(table, hour, kActTravel, level) * kKmPerMile, hc, TknLeadField("VKT"),
                 kRecRoutine);
    p = put_real(p, acc.activity(table, hour, kActTrips, level), hc, TknLeadField("Trips"), kRecRoutine);

    int pm_ordinal = 0;
    int nox_count = 0;
    int field = TknLeadField("Trips");
    for (const TknSlot& slot : TknSlots()) {
        const Pollutant g = slot_pollutant(slot, hc);
        const InvPolSlot gs = InvPolSlotOf(g);
        if (g == Pollutant::PM) ++pm_ordinal;
        if (g == Pollutant::NOx) ++nox_count;
        for (Process q : slot.processes) {
            ++field;
            float value = 0.0f;
            if (g == Pollutant::PM && pm_ordinal != pm_choice) {
                std::array<float, 6> stored{};
                for (DetailTable u : index_range(kTabNonCat, kTabTotal))
                    stored[static_cast<std::size_t>(index_value(u) - 1)] =
                        acc.emissions(kWithIM, gs, q, u, hour, level);
                value = TknPmConverted(pm_ordinal, pm_choice, table, q, stored);
            } else if (g == Pollutant::NOx && nox_count > 1) {
                value = acc.no2(kWithIM, q, table, hour, level);
            } else {
                value = acc.emissions(kWithIM, gs, q, table, hour, level);
            }
            p = put_real(p, value, hc, field, kRecRoutine);
        }
    }
    l.end(p, kRecRoutine);
    l.flush(kRecRoutine);
}

void Print_Tkn_Speeds(std::string_view rec_type, ScenRec& scen, RunPosition& pos, int time_index) {
    data::TraceStep("Print_Tkn_Speeds", time_index);
    using namespace reports;
    const int level = InvLevelOfLabel(rec_type);
    if (level == 0) return;  // names no level: nothing to write
    if (!time_index_valid(time_index)) {
        ErrorMsg(kSpeedRoutine, "Time index " + IntToText(time_index) +
                                    " is outside 1-25: no speed-bin records written to \"" + UnitFileName(kTknUnit) +
                                    "\".");
        return;
    }
    std::array<float, kMaxSpeedBins> mids{};
    std::array<float, kMaxSpeedBins> tops{};
    const int bins = Get_SpeedBinMids(scen.talvek_speed_bin, mids, tops);
    // A level's records are written for its time indices in order, with
    // nothing changing the level in between: the top bin found at the first
    // index serves the following ones of the same sequence.
    static struct {
        const ScenRec* scen = nullptr;
        int level = 0, bins = 0, time_index = -1, top = 0;
    } last;
    if (last.scen != &scen || last.level != level || last.bins != bins || time_index != last.time_index + 1) {
        last.scen = &scen;
        last.level = level;
        last.bins = bins;
        last.top = TknTopSpeedBin(level, bins);
    }
    last.time_index = time_index;
    const int top = last.top;
    if (top == 0) return;
    if (!choices_valid(scen, kSpeedRoutine)) return;
    // The bins' labels of a table differ in their digits only.
    TknLine& l = tkn_line();
    l.begin_batch();
    for (DetailTable table : index_range(kTabGas, kTabTotal)) {
        char label[32] = "Spd";
        const std::string_view code = DetailTableCode(index_value(table));
        for (SpeedBin b : index_range<SpeedBin>(1, top)) {
            const int upper = static_cast<int>(std::lround(tops[static_cast<std::size_t>(index_value(b) - 1)]));
            speed_line(rec_type, TknSpeedLabelInto(label, upper, code), level, scen, pos, b, table, time_index);
        }
    }
    l.flush(kSpeedRoutine);
}

bool AnyDetailOption(const scenario::ScenRec& scen) {
    return scenario::AnyOptionOfFile(scen.talvek_rpt, scenario::report_file::kTkn);
}

bool TknShowsModelYear(const RunPosition& pos) {
    return pos.model_year < 0 || scenario::InMYrWindow(pos.cal_year, pos.model_year);
}

void Print_Level_Records(std::string_view label, scenario::ScenRec& scen, RunPosition& pos) {
    static const std::string kTables[] = {PadRight("GAS", 16), PadRight("DSL", 16), PadRight("LPG", 16),
                                          PadRight("TOT", 16)};
    if (!TknShowsModelYear(pos)) return;
    const int level = InvLevelOfLabel(label);
    for (int t = scenario::Get_FirstHourSlot(scen); t <= kDaySlot; ++t) {
        if (level != 0) {
            for (DetailTable table : index_range(kTabGas, kTabTotal))
                Print_Tkn_Rec(label, kTables[index_value(table) - index_value(kTabGas)], level, scen, pos, table, t);
        }
        if (scen.talvek_rpt(scenario::TalvekReport::Detail_Speeds)) Print_Tkn_Speeds(label, scen, pos, t);
    }
}

int InvLevelOfLabel(std::string_view label) {
    const std::string n(TrimRight(UpperCase(label)));
    if (n == "MYR" || n == "MY") return kLevelModelYear;
    if (n == "VEH" || n == "VH") return kLevelVehClass;
    if (n == "AREA" || n == "AR") return kLevelArea;
    if (n == "CYR" || n == "CY") return kLevelCalYear;
    return 0;
}

}  // namespace zanto::reports
