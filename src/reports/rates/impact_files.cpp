// The impact files (see the header).
#include "reports/rates/impact_files.hpp"

#include "core/channels.hpp"
#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "data/defaults/fuel_content.hpp"
#include "data/hourly_profiles.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"

#include <cmath>
#include <iterator>
#include <string>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

// Turns the engine's per-class arrays into the records of the impact files and, from the same
// values, fills the RATE_* tables. Print_Impacts picks the writer of a stage, and each writer
// reads its switches again through flags_of, so little is carried between calls: g_codes remembers
// which codes each file holds, and the static builders are reused. In the data stage fuel, sulfur
// oxides and soak shares are computed first because the record kinds read them. Each technology
// column then passes in a ColumnStep through the kind_ functions, which share one DataWriter and
// store rates even when no impact file is wanted.
constexpr std::string_view kRoutine = "Print_Impacts";
// The width is set by record "2", whose fields add up to exactly 43 characters; the texts of the
// other numeric records are shorter and are padded.
constexpr std::size_t kTextWidth = 43;

// Rate-report slots beyond the pollutant rows.
constexpr int kSlotNO2 = 12, kSlotTyre = 14, kSlotBrake = 15, kSlotKmPerLitre = 15;

constexpr float kGramsPerShortTon = 907180.0f;
using units::kKmPerMile;
constexpr float kLitresPerGallon = 3.7853f;
// The trip-duration bins the rate step fills with running-loss grams.
constexpr int kRunLossBins = 30;
// The rate tables keep fewer soak bins than the data records: bin 18 is the 720-minute entry of
// the rate report's kSoakMinutes, while the records go on to kOneDayMinutes.
constexpr int kRateSoakBins = 18;
// Sixteen trip-time bins reach 60 minutes in the rate report's kTripMinutes: 1 to 5, then 10 to 60
// by 5.
constexpr int kRateRunLossBins = 16;
// Hot soak has five soak times; kind_hot_soak adds the weight of every longer bin to the fifth.
constexpr int kHotSoakWeights = 5;
constexpr int kOneDayMinutes = 1440;

// Record "8" of the file open on each impact unit: still due, or the codes
// it holds, and the last scenario told that its codes are not those.
struct ImpactCodes {
    bool pending = false;
    std::string written;
    // Keeps the warning to once per scenario and file, since the class records are written again
    // at each class end; -1 is the state before any scenario was told.
    int told_scenario = -1;
};
ImpactCodes g_codes[2];
// Any unit other than the .erp unit lands on the .bin entry, so a caller must pass one of the two
// impact units; ArmImpactCodes tests for that first.
ImpactCodes& codes_of(int unit) { return g_codes[unit == kImpactErpUnit ? 1 : 0]; }

struct Flags {
    bool bin = false, erp = false, rates = false;
};
Flags flags_of(const scenario::ScenRec& scen) {
    Flags f;
    using scenario::ZantoReport;
    f.bin = scen.zanto_rpt(ZantoReport::BIN);
    f.erp = scen.zanto_rpt(ZantoReport::ERP);
    const engine::RunArrays& ra = engine::RUN_ARRAYS();
    // This one flag guards the writes to all the RATE_* tables, yet only RATE_SPD is tested, so
    // the others have to be allocated together with it.
    f.rates = (scen.zanto_rpt(ZantoReport::RTS) || scen.zanto_rpt(ZantoReport::RTL)) && ra.RATE_SPD.allocated();
    return f;
}

// One record "1" to "8": code, subcode and a 43-character text, to .bin
// when BIN is set, then to .erp when ERP is set.
void write_text_record(char code, char sub, std::string_view text, bool bin, bool erp) {
    // The builders are static and so are reused by later calls; they are tied to a unit number,
    // not to a file name.
    static ReportLine erp_line(kImpactErpUnit, kRoutine);
    static BinaryRecord bin_rec(kImpactBinUnit, kRoutine);
    std::string body;
    body.reserve(kTextWidth + 2);
    body.push_back(code);
    body.push_back(sub);
    // The text is cut first and the body padded afterwards, so a record has 45 characters whatever
    // its text: 2 for the codes and 43 for the text. An empty text gives a blank record.
    body.append(text.substr(0, std::min(text.size(), kTextWidth)));
    body.resize(kTextWidth + 2, ' ');
    if (bin) {
        bin_rec.chars(body);
        bin_rec.write();
    }
    if (erp) {
        erp_line.text(body);
        erp_line.write();
    }
}

// The text of a list record: up to `per_line` I3 entries from `first`.
std::string list_text(const std::array<int, 24>& values, int first, int last, int unit) {
    // This line is never written; it serves only to format the entries. With `last` below `first`
    // the loop does not run and the text is empty.
    ReportLine l(unit, kRoutine);
    for (int i = first; i <= last; ++i) l.i(values[static_cast<std::size_t>(i - 1)], 3, "the list entry");
    return std::string(l.str());
}

// Subcode "1" is written even for an empty list, subcode "2" only when entries are left over. With
// 20 speeds at 13 per line, the first record holds entries 1 to 13 and the second 14 to 20. The
// count must not exceed the 24 entries of the array; the callers clamp it.
void write_list_records(char code, const std::array<int, 24>& values, int count, int per_line, const Flags& f) {
    const int unit = f.bin ? kImpactBinUnit : kImpactErpUnit;
    write_text_record(code, '1', list_text(values, 1, std::min(count, per_line), unit), f.bin, f.erp);
    if (count > per_line) write_text_record(code, '2', list_text(values, per_line + 1, count, unit), f.bin, f.erp);
}

std::string_view column_code(int column) {
    // The column must be 1 to 4, as the index is not checked. CAT, DSL and LPG carry a trailing
    // blank so that every code fills four characters.
    static constexpr std::string_view kCodes[4] = {"NCAT", "CAT ", "DSL ", "LPG "};
    return kCodes[column - 1];
}

char season_letter(int season) {
    return season >= 1 && season <= 15 ? kSeasonLetters[static_cast<std::size_t>(season - 1)] : ' ';
}

// ---- Data records ----

// The values of a data record "9", in order; record "8" gives each its
// code (value_code).
enum ImpactValue : std::size_t {
    // The order is the layout of record "9", the order of the codes in record "8" and the index
    // into DataRecord::v at once, so a change here changes both records. kImpactValues is the
    // count and must stay last.
    kValHc, kValCo, kValNox, kValCo2, kValPm, kValTyreWear, kValBrakeWear, kValFuel, kValEvap, kImpactValues
};

// The 4-character code of a value in record "8": the hydrocarbon choice's
// short name, the pollutants', the particulate codes of the scenario's size
// (exhaust, tyre wear, brake wear) and the fuel's and evaporative losses'.
std::string value_code(ImpactValue value, const scenario::ScenRec& scen) {
    static constexpr std::string_view kParticulates[3][3] = {{"EX30", "TW30", "BW30"},
                                                             {"EX10", "TW10", "BW10"},
                                                             {"EX2_", "TW2_", "BW2_"}};
    // A size mode outside 1 to 3 falls back to the first row, which keeps the table index in
    // range.
    const int m = scen.pm_mode >= 1 && scen.pm_mode <= 3 ? scen.pm_mode : 1;
    const auto particulate = [&](int k) { return std::string(kParticulates[m - 1][k]); };
    switch (value) {
        case kValHc: return PadRight(PollutantShortName(scen.hc_mode), 4);
        case kValCo: return "CO  ";
        case kValNox: return "NOX ";
        case kValCo2: return "CO2 ";
        case kValPm: return particulate(0);
        case kValTyreWear: return particulate(1);
        case kValBrakeWear: return particulate(2);
        case kValFuel: return "FUEL";
        case kValEvap: return "EVAP";
        case kImpactValues: break;
    }
    return "    ";
}

// Every field starts at zero, and the kinds rely on this: each sets only the values it has, and
// the rest go out as zeros. `n` is set only by the starts, to the soak time in minutes.
struct DataRecord {
    int rh = 0, temp = 0, speed = 0;
    float v[kImpactValues] = {};
    int n = 0;
};

// The record writer of stage 4: the key letters of the class and column,
// and one record to .bin (59 bytes) and .erp (110 characters).
class DataWriter {
public:
    DataWriter() : line_(kImpactErpUnit, kRoutine), bin_(kImpactBinUnit, kRoutine) {}
    // Must come before kind() and write() for each class and column. Clearing the key makes the
    // next write build it again; without that, records would carry the previous column's letters.
    void start(const Flags& f, VehClass cls, int column, char season) {
        bin_on_ = f.bin;
        erp_on_ = f.erp;
        cls_ = cls;
        column_ = column;
        season_ = season;
        key_.clear();
    }
    // The kind letter is part of the key, so the key is dropped here too and laid out again at the
    // first record of the new kind.
    void kind(char letter) {
        kind_ = letter;
        key_.clear();
    }
    bool any() const { return bin_on_ || erp_on_; }
    // The records of one call go out together (ReportLine::begin_batch).
    void begin_batch() noexcept {
        line_.begin_batch();
        bin_.begin_batch();
    }
    void end_batch() {
        line_.end_batch();
        bin_.end_batch();
    }

    // With both files off this returns at once, so the kind_ functions can call it without a test
    // and still go on to fill the rate tables.
    void write(const DataRecord& r) {
        if (!any()) return;
        // The key of the kind's records, laid out at its first record.
        if (key_.empty()) {
            // The key has 7 characters: "9", the kind, two for the class, one for the column, "Y"
            // and the season letter. With three integers, nine floats and one more integer of 4
            // bytes each, the binary record comes to 7 + 12 + 36 + 4 = 59 bytes.
            key_.push_back('9');
            key_.push_back(kind_);
            line_.clear();
            line_.i(index_value(cls_), 2, "the vehicle class").i(column_, 1, "the technology column");
            key_.append(line_.str());
            // line_ is borrowed to format the two numbers, so it must be emptied again; otherwise
            // they would also open the first text record.
            line_.clear();
            key_.push_back('Y');
            key_.push_back(season_);
        }
        if (bin_on_) {
            bin_.chars(key_).i32(r.rh).i32(r.temp).i32(r.speed);
            bin_.f32s(r.v, std::size(r.v), "a data value");
            bin_.i32(r.n);
            bin_.write();
        }
        if (erp_on_) {
            // The text form is the 7-character key, three fields of 3, nine of 10 with 3 decimals
            // and one of 4: 7 + 9 + 90 + 4 = 110 characters.
            line_.text(key_);
            line_.i(r.rh, 3, "RH").i(r.temp, 3, "TEMP").i(r.speed, 3, "SPEED");
            line_.fields(r.v, std::size(r.v), 10, 3, {}, "a data value");
            line_.i(r.n, 4, "N");
            line_.write();
        }
    }

private:
    ReportLine line_;
    BinaryRecord bin_;
    std::string key_;
    bool bin_on_ = false, erp_on_ = false;
    VehClass cls_ = VehClass::PC;
    int column_ = 0;
    char season_ = ' ', kind_ = 'B';
};

DataWriter& data_writer() {
    static DataWriter w;
    return w;
}

// What the kinds of one column read.
struct ColumnStep {
    const scenario::ScenRec* scen = nullptr;
    Flags flags;
    ImpactLists lists;
    VehClass cls = VehClass::PC;
    ClassRow row = ClassRowOf(VehClass::PC);  // the class's row of the rate tables
    int column = 0;
    Fuel fs = Fuel::Petrol;
    Pollutant hc = Pollutant::THC;
    // Entry counts of the speed, temperature and humidity lists, already cut to the extents of
    // Grams_IM, so loops up to them stay inside the array.
    int nS = 0, nT = 0, nH = 0;
    // Activity of the current class and column. Each can be zero, so every division by one of them
    // is guarded where it is made.
    float vkt = 0.0f, trips = 0.0f, veh = 0.0f, tpv = 0.0f;
};

// What the first index `b` counts depends on the process: a soak bin for starts and hot soak, a
// speed entry for running and idle exhaust, a trip-time bin for running loss.
float grams(const ColumnStep& c, int b, int t, int h, Process p, Pollutant q) {
    return engine::RUN_ARRAYS().Grams_IM(b, t, h, p, q, c.column);
}
float no2(const ColumnStep& c, int b, int t, int h, Process p) {
    return engine::RUN_ARRAYS().Grams_NO2_IM(b, t, h, p, c.column);
}
float fuel(const ColumnStep& c, int b, int t, int h, Process p) {
    return engine::RUN_ARRAYS().CLASS_FUEL(b, t, h, p, c.column);
}

// Kinds 2 "L" and 4 "G": multi-day and partial-day losses per vehicle.
void kind_losses(const ColumnStep& c, Process md_process, Process pd_process, int md_table, int pd_table) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    // The first day's share for this fuel, filled by SplitSoakByDay, which WriteImpactData calls
    // before any kind is written.
    const float share1 = engine::SOAK_DAY_SHARE()(1, c.fs);
    for (int t = 1; t <= c.nT; ++t) {
        float a = 0.0f, b = 0.0f;
        // A column without vehicles still gets its record for each temperature, with zeros in
        // place of a division by zero.
        if (c.veh > 0.0f) {
            a = grams(c, 1, t, 1, md_process, c.hc) / c.veh;
            b = grams(c, 1, t, 1, pd_process, c.hc) / c.veh;
        }
        DataRecord r;
        r.temp = c.lists.temp[static_cast<std::size_t>(t - 1)];
        // The two losses share one record: the multi-day loss goes in the hydrocarbon place and
        // the partial-day loss in the evaporative place.
        r.v[kValHc] = a;
        r.v[kValEvap] = b;
        data_writer().write(r);
        if (c.flags.rates) {
            ra.RATE_EVAP(md_table, t, c.row, c.column) = a;
            // Only the rate table takes the first-day share; the record keeps the unscaled loss. A
            // loss of 2.0 with a share of 0.4 is written as 2.0 and stored as 0.8.
            ra.RATE_EVAP(pd_table, t, c.row, c.column) = b * share1;
        }
    }
}

// Kind 3 "K": hot soak per trip weighted over the soak times.
void kind_hot_soak(const ColumnStep& c) {
    const data::SoakPctTable& pct = data::SOAK_PCT();
    // Soak bins 1 to 4 keep their own weight and all longer ones add to the last: bin 9 goes to
    // min(9, 5) - 1 = index 4.
    float w[kHotSoakWeights] = {};
    for (int k = 1; k <= data::kSoakBins; ++k)
        for (Hour hr : kDayHours) w[std::min(k, kHotSoakWeights) - 1] += pct(k, hr, c.cls, c.fs);
    const float total = w[0] + w[1] + w[2] + w[3] + w[4];
    // Dividing by the total makes the weights add up to 1. When there are no soak percentages they
    // all become 0, and so does the weighted value.
    for (float& x : w) x = total > 0.0f ? x / total : 0.0f;
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    for (int t = 1; t <= c.nT; ++t) {
        float g[kHotSoakWeights];
        for (int m = 1; m <= kHotSoakWeights; ++m) g[m - 1] = grams(c, m, t, 1, Process::HotSoak, c.hc);
        float v = 0.0f;
        if (c.trips > 0.0f) v = (w[0] * g[0] + w[1] * g[1] + w[2] * g[2] + w[3] * g[3] + w[4] * g[4]) / c.trips;
        DataRecord r;
        r.temp = c.lists.temp[static_cast<std::size_t>(t - 1)];
        r.v[kValEvap] = v;
        data_writer().write(r);
        // The rate table keeps the five soak times apart and unweighted, whereas the record above
        // holds their single weighted mean per trip.
        if (c.flags.rates)
            for (int m = 1; m <= kHotSoakWeights; ++m)
                ra.RATE_HOTSOAK(t, m, c.row, c.column) = c.trips > 0.0f ? g[m - 1] / c.trips : 0.0f;
    }
}

// The five pollutants of a data record (the HC species, CO, NOx, CO2, PM),
// each read by `get` from its pollutant slot.
template <class Get>
void fill_pollutants(DataRecord& r, Pollutant hc, Get get) {
    r.v[kValHc] = get(hc);
    r.v[kValCo] = get(Pollutant::CO);
    r.v[kValNox] = get(Pollutant::NOx);
    r.v[kValCo2] = get(Pollutant::CO2);
    r.v[kValPm] = get(Pollutant::PM);
}

// The rate slots of a data record, each handed to `put` with its slot: the
// five pollutants, with `wear` the tyre and brake wear, then NO2 and SOx.
template <class Put>
void put_rate_slots(Put put, const DataRecord& r, Pollutant hc, float no2v, float sox, bool wear) {
    // `put` decides where a value is stored; this function only pairs values with slots. NO2 and
    // SOx come as arguments because the data record has no place for them.
    put(index_value(hc), r.v[kValHc]);
    put(index_value(Pollutant::CO), r.v[kValCo]);
    put(index_value(Pollutant::NOx), r.v[kValNox]);
    put(index_value(Pollutant::CO2), r.v[kValCo2]);
    put(index_value(Pollutant::PM), r.v[kValPm]);
    if (wear) {
        put(kSlotTyre, r.v[kValTyreWear]);
        put(kSlotBrake, r.v[kValBrakeWear]);
    }
    put(kSlotNO2, no2v);
    put(index_value(Pollutant::SOx), sox);
}

// Kind 5 "S": starts per trip by start-soak bin up to one day.
void kind_starts(const ColumnStep& c) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    const data::SoakBinTable& bins = data::SOAK_BINS();
    const int first_extent = ra.Grams_IM.extent(0).count;
    for (int t = 1; t <= c.nT; ++t)
        for (int k = 1; k <= data::kSoakBins; ++k) {
            // Bins longer than a day, or past the array's first extent, give no record at all. The
            // second test must come before grams() reads with `k` as its index.
            if (bins(k) > kOneDayMinutes || k > first_extent) continue;
            DataRecord r;
            float no2v = 0.0f, sox = 0.0f;
            if (c.trips > 0.0f) {
                const auto s = [&](Pollutant q) { return grams(c, k, t, 1, Process::StartExhaust, q) / c.trips; };
                fill_pollutants(r, c.hc, s);
                r.v[kValFuel] = fuel(c, k, t, 1, Process::StartExhaust) / c.trips;
                no2v = no2(c, k, t, 1, Process::StartExhaust) / c.trips;
                sox = s(Pollutant::SOx);
            }
            r.temp = c.lists.temp[static_cast<std::size_t>(t - 1)];
            r.n = bins(k);
            data_writer().write(r);
            if (c.flags.rates && k <= kRateSoakBins) {
                const auto put = [&](int slot, float v) { ra.RATE_SOAK(t, k, slot, c.row, c.column) = v; };
                // Starts have no tyre or brake wear, so those two slots are left untouched.
                put_rate_slots(put, r, c.hc, no2v, sox, false);
            }
        }
}

// Kind 6 "R": running (or idle) exhaust, wear, fuel and running loss.
void kind_running(const ColumnStep& c) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    const data::TripDurPctTable& trip_pct = data::TRIP_DUR_PCT();
    const data::TripDurBinTable& trip_bins = data::TRIP_DUR_BINS();
    // Trip-time shares and the running time of the column's trips.
    float p[data::kTripDurBins] = {};
    float minutes = 0.0f;
    for (int i = 1; i <= data::kTripDurBins; ++i) {
        float sum = 0.0f;
        for (Hour hr : kDayHours) sum += trip_pct(i, hr, c.cls, c.fs);
        // The percentages of the day's hours add up to the bin's share of trips. `minutes` then
        // sums trip time by share: half the trips at 10 minutes and half at 20 give 15.
        p[i - 1] = sum / 100.0f;
        minutes += static_cast<float>(trip_bins(i)) * p[i - 1];
    }
    // Hours driven by the whole column. A mean of 15 minutes, 4 trips per vehicle and 100 vehicles
    // give 0.25 * 4 * 100 = 100 hours, so the running loss divided by `d` is in grams per hour.
    const float d = minutes / 60.0f * c.tpv * c.veh;
    // Running-loss bins the rate step fills, never past the array's first extent.
    const int loss_bins = std::min(kRunLossBins, ra.Grams_IM.extent(0).count);
    // The idle divisor of the rate tables.
    float k_idle = 0.0f;
    if (c.flags.rates) {
        float weighted = 0.0f, pop = 0.0f;
        for (Age age : kVehAges) {
            const float n = engine::AREA1_POP()(age, c.cls, c.fs);
            // Each age counts by its population, so the quotient below is the mean idle figure of
            // a vehicle and not of an age.
            weighted += engine::AREA1_IDLE()(age, kDayHour, c.cls, c.fs) * n;
            pop += n;
        }
        float m = weighted > 0.0f && pop > 0.0f ? weighted / pop / 60.0f : 0.0f;
        m = m / 24.0f;
        // Without idle activity or population the mean is 0; using 1 keeps the divisor of the idle
        // rates from being zero.
        if (m == 0.0f) m = 1.0f;
        k_idle = m * kKmPerMile;
    }
    const scenario::ScenRec& scen = *c.scen;
    for (int h = 1; h <= c.nH; ++h)
        for (int t = 1; t <= c.nT; ++t) {
            // Running loss: the same for every speed entry of (h, t).
            float v9 = 0.0f;
            if (c.trips > 0.0f && d > 0.0f) {
                float sum = 0.0f;
                for (int i = 1; i <= loss_bins; ++i) sum += grams(c, i, t, h, Process::RunningLoss, c.hc) * p[i - 1];
                v9 = sum / d;
            }
            for (int s = 1; s <= c.nS; ++s) {
                // The calculation uses the speed as given in the scenario; the record shows the
                // rounded integer from the lists.
                const float spd = scen.speeds(s);
                DataRecord r;
                float no2v = 0.0f, sox = 0.0f;
                const bool idle = spd <= 0.1f;
                // Without travel or vehicles the exhaust, wear and fuel values stay at zero, but
                // the record is still written and still gets its running loss.
                if (c.vkt > 0.0f && c.veh > 0.0f) {
                    if (idle) {
                        // Idling covers no distance, so its grams are divided by vehicles. Tyre
                        // and brake wear are not set in this branch and remain zero.
                        const auto x = [&](Pollutant q) { return grams(c, s, t, h, Process::IdleExhaust, q) / c.veh; };
                        fill_pollutants(r, c.hc, x);
                        sox = x(Pollutant::SOx);
                        no2v = no2(c, s, t, h, Process::IdleExhaust) / c.veh;
                        r.v[kValFuel] = fuel(c, s, t, h, Process::IdleExhaust) / c.veh;
                    } else {
                        const auto x = [&](Pollutant q, Process proc) {
                            // Grams per distance times speed gives grams per hour, the form in
                            // which the record holds moving exhaust.
                            return grams(c, s, t, h, proc, q) / c.vkt * spd;
                        };
                        fill_pollutants(r, c.hc, [&](Pollutant q) { return x(q, Process::RunningExhaust); });
                        sox = x(Pollutant::SOx, Process::RunningExhaust);
                        // Wear is kept in the particulate slot of its own process, not in a slot
                        // of its own.
                        r.v[kValTyreWear] = x(Pollutant::PM, Process::TyreWear);
                        r.v[kValBrakeWear] = x(Pollutant::PM, Process::BrakeWear);
                        no2v = no2(c, s, t, h, Process::RunningExhaust) / c.vkt * spd;
                        r.v[kValFuel] = fuel(c, s, t, h, Process::RunningExhaust) / c.vkt * spd;
                    }
                }
                r.v[kValEvap] = v9;
                r.rh = c.lists.rh[static_cast<std::size_t>(h - 1)];
                r.temp = c.lists.temp[static_cast<std::size_t>(t - 1)];
                r.speed = c.lists.speed[static_cast<std::size_t>(s - 1)];
                data_writer().write(r);
                if (!c.flags.rates) continue;
                // Turns the hourly values into values per kilometre for the rate tables. At 30 mph
                // the divisor is about 48.3 km/h, so 150 grams per hour become about 3.1 grams per
                // kilometre.
                const float k = idle ? k_idle : spd * kKmPerMile;
                const auto put = [&](int slot, float v) {
                    ra.RATE_SPD(t, h, s, slot, c.row, c.column) = k != 0.0f ? v / k : 0.0f;
                };
                put_rate_slots(put, r, c.hc, no2v, sox, true);
                // Distance over fuel: 2 gallons an hour are about 7.57 litres, and at 48.3 km/h
                // that gives about 6.4 km per litre. The fuel's index is added to slot 15, so
                // petrol, diesel and LPG use 16 to 18, the codes RateLineName knows. With no fuel
                // the slot keeps its earlier content.
                if (r.v[kValFuel] > 0.0f && k != 0.0f)
                    ra.RATE_SPD(t, h, s, kSlotKmPerLitre + index_value(c.fs), c.row, c.column) =
                        1.0f / ((r.v[kValFuel] * kLitresPerGallon) / k);
            }
            // The running-loss rates have no speed or humidity index: the
            // last humidity entry's values remain.
            if (c.flags.rates && c.trips > 0.0f && c.nS > 0)
                for (int m = 1; m <= kRateRunLossBins; ++m)
                    ra.RATE_RUNLOSS(t, m, c.row, c.column) =
                        grams(c, m, t, h, Process::RunningLoss, c.hc) / c.trips / static_cast<float>(trip_bins(m));
        }
}

}  // namespace

int ImpSpeedInt(float mph) noexcept { return static_cast<int>(std::trunc(mph + 0.5f)); }
int ImpTempInt(float fahrenheit) noexcept {
    const int t = static_cast<int>(std::trunc(fahrenheit + 0.5f));
    return t < 0 ? t - 1 : t;
}
int ImpRHInt(float percent) noexcept { return static_cast<int>(std::trunc(percent + 0.5f)); }

ImpactLists ImpactListsOf(const scenario::ScenRec& scen) noexcept {
    ImpactLists l;
    // All 24 entries are converted whatever the scenario's counts are; readers have to stop at the
    // count. The scenario's lists count from 1 and the arrays from 0.
    for (int i = 1; i <= 24; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        l.speed[k] = ImpSpeedInt(scen.speeds(i));
        l.temp[k] = ImpTempInt(scen.temps(i));
        l.rh[k] = ImpRHInt(scen.rhs(i));
    }
    return l;
}

void ArmImpactCodes(int unit) noexcept {
    if (unit == kImpactBinUnit || unit == kImpactErpUnit) {
        // Clearing the codes along with setting `pending` keeps a new file from being compared
        // with what the previous file on that unit held.
        codes_of(unit) = {true, {}, -1};
    }
}

void WriteImpactHeaders(const scenario::ScenRec& scen, const RunPosition& pos) {
    const Flags f = flags_of(scen);
    if (!f.bin && !f.erp) return;
    const ImpactLists lists = ImpactListsOf(scen);
    write_text_record('1', '1', scen.title, f.bin, f.erp);
    write_text_record('1', '2', std::string(TrimRight(scenario::ProgramName())) + scenario::MakeRptTitle(scen), f.bin,
                      f.erp);
    const int unit = f.bin ? kImpactBinUnit : kImpactErpUnit;
    ReportLine l(unit, kRoutine);
    // The fields fill the text exactly: 4 + 17 + 2 + 2 + 2 + 8 + 8 = 43 characters. A wider field
    // would push the end of the date out of the record.
    l.i(pos.cal_year, 4, "the calendar year").blanks(17);
    l.i(scen.speed_count, 2, "the speed count").i(scen.temp_count, 2, "the temperature count");
    l.i(scen.rh_count, 2, "the humidity count").blanks(8).a(DateMMDDYY(pos.stamp_text()), 8);
    write_text_record('2', ' ', l.str(), f.bin, f.erp);
    // The clamp keeps the loop inside the 24-entry array. Speeds go 13 to a record, temperatures
    // and humidities 12.
    write_list_records('3', lists.speed, std::clamp(scen.speed_count, 0, 24), 13, f);
    write_list_records('4', lists.temp, std::clamp(scen.temp_count, 0, 24), 12, f);
    write_list_records('5', lists.rh, std::clamp(scen.rh_count, 0, 24), 12, f);
}

void WriteImpactClassRecords(const scenario::ScenRec& scen, const RunPosition& pos) {
    const Flags f = flags_of(scen);
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    const VehClass cls = pos.veh_class;
    // There is no early return when both impact files are off, because the column shares stored
    // below are also needed by the rate report.
    if (!IsVehClass(cls) || !ra.VKT_CLS.allocated()) return;
    const ClassRow row = ClassRowOf(cls);
    const int v = index_value(cls);
    const int unit = f.bin ? kImpactBinUnit : kImpactErpUnit;
    const std::string_view class_code = VehClassCode(cls);
    float total[3] = {};
    // The order travel, trips, vehicles fixes the first index of COL_SHARE_CLS as 1, 2, 3; the
    // rate report's convert_pm reads 1 and 3 on that basis.
    const engine::RunArrays::ClassActivityArray* act[3] = {&ra.VKT_CLS, &ra.TRIP_CLS, &ra.VEH_CLS};
    for (int a = 0; a < 3; ++a)
        for (int j = 1; j <= 4; ++j) total[a] += (*act[a])(row, j);
    for (int k = 1; k <= 4; ++k) {
        float share[3];
        for (int a = 0; a < 3; ++a) {
            // A class without activity gets zero shares in all four columns instead of a division
            // by zero.
            share[a] = total[a] > 0.0f ? (*act[a])(row, k) / total[a] : 0.0f;
            if (ra.COL_SHARE_CLS.allocated()) ra.COL_SHARE_CLS(a + 1, row, k) = share[a];
        }
        const float veh = ra.VEH_CLS(row, k);
        // Daily travel per vehicle times 365: a travel of 3000 by 100 vehicles gives 30 a day and
        // 10950 a year.
        const float annual = veh > 0.0f ? ra.VKT_CLS(row, k) * 365.0f / veh : 0.0f;
        // The subcode is the column as a letter, A to D for 1 to 4.
        const char sub = static_cast<char>('A' + k - 1);
        ReportLine l(unit, kRoutine);
        l.i(v, 2, "the vehicle class").i(k, 1, "the technology column").text(class_code, 4).text(column_code(k), 4);
        for (float s : share) l.f(s, 7, 4, "an activity share");
        l.f(annual, 8, 0, "the annual travel per vehicle");
        write_text_record('6', sub, l.str(), f.bin, f.erp);
        l.clear();
        l.i(v, 2, "the vehicle class").i(k, 1, "the technology column").text(class_code, 4).text(column_code(k), 4);
        for (int z = 0; z < 3; ++z) l.f(0.0, 9, 6, "a zero value");
        write_text_record('7', sub, l.str(), f.bin, f.erp);
    }
    // The pollutant codes, once in each impact file the run driver opened.
    const auto writes = [&f](int unit) { return unit == kImpactBinUnit ? f.bin : f.erp; };
    const bool bin8 = writes(kImpactBinUnit) && codes_of(kImpactBinUnit).pending;
    const bool erp8 = writes(kImpactErpUnit) && codes_of(kImpactErpUnit).pending;
    std::string codes;
    for (std::size_t value = 0; value < kImpactValues; ++value)
        codes.append(value_code(static_cast<ImpactValue>(value), scen));
    // The record goes only to the files still waiting for it, so when just one of them was newly
    // opened the other does not get a second record "8".
    if (bin8 || erp8) write_text_record('8', ' ', codes, bin8, erp8);
    // The files just served now hold these same codes, so the comparison below passes over them.
    for (const int unit : {kImpactBinUnit, kImpactErpUnit})
        if (unit == kImpactBinUnit ? bin8 : erp8) codes_of(unit) = {false, codes, -1};
    // A file holds one record 8: a later scenario of other hydrocarbon or
    // particulate modes writes its values under the first one's codes.
    std::string files, held;
    int count = 0;
    for (const int unit : {kImpactBinUnit, kImpactErpUnit}) {
        ImpactCodes& c = codes_of(unit);
        if (!writes(unit) || c.pending || c.written == codes ||
            c.told_scenario == scen.scen_no)
            continue;
        c.told_scenario = scen.scen_no;
        files += (files.empty() ? "" : " and ") + QuotedName(channels().name(unit));
        ++count;
        held = c.written;
    }
    if (!files.empty())
        WarningMsg(kRoutine, (count > 1 ? "The impact files " : "The impact file ") + files +
                                 (count > 1 ? " hold" : " holds") + " the pollutant codes " +
                                 std::string(TrimRight(held)) + " of an earlier scenario; the values of scenario " +
                                 IntToText(scen.scen_no) + " (" + std::string(TrimRight(codes)) +
                                 ") stand under them. Run scenarios of another HC-Mode or PM-Mode in an input file "
                                 "of their own");
}

// Derives fuel from the carbon-bearing pollutants and sulfur oxides from that fuel, for each
// process and column. It overwrites CLASS_FUEL and the SOx entries of Grams_IM, so it has to run
// before any data record reads them. It does nothing when either array is not allocated.
void ClassFuelAndSox(int cal_year) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    engine::RunArrays::GramsArray& g = ra.Grams_IM;
    engine::RunArrays::GramsNO2Array& cf = ra.CLASS_FUEL;
    if (!g.allocated() || !cf.allocated()) return;
    // The entries of one process and column: the first three dimensions,
    // the same in both arrays.
    const std::size_t block = g.stride(3);
    if (block == 0) return;
    const int processes = g.extent(3).count;
    const int y = data::ClampFuelYear(cal_year);
    const engine::Area1FuelTable& mix = engine::SULFUR_MIX_FRAC();
    // Sulfur entry of each column: non-catalyst petrol, catalyst petrol (also
    // LPG), diesel; the blend weight of the first table by fuel.
    static constexpr data::SulfurColumn kColumnSulfur[4] = {data::SulfurColumn::NonCatPetrol,
                                                             data::SulfurColumn::CatPetrol, data::SulfurColumn::Diesel,
                                                             data::SulfurColumn::CatPetrol};
    for (int k = 1; k <= 4; ++k) {
        const bool diesel = k == 3;
        const float m = mix(diesel ? Fuel::Diesel : Fuel::Petrol);
        const data::SulfurColumn sc = kColumnSulfur[k - 1];
        // The two sulfur tables are blended by weight: with m = 0.25, a quarter comes from the
        // first and three quarters from the second. The result times the fuel gives the sulfur
        // oxides.
        const float factor = (diesel ? 0.0064151874f : 0.0056699887f) *
                             (m * data::SULFUR_PPM_A(sc, y) + (1.0f - m) * data::SULFUR_PPM_B(sc, y));
        for (Process p : index_range<Process>(1, processes)) {
            // Points at the first entry of a process, pollutant and column; the loop below runs
            // from there through the block as one contiguous stretch, which relies on the first
            // three dimensions being stored innermost.
            const auto at = [&](Pollutant q) { return &g(1, 1, 1, p, q, k); };
            const float* hc = at(Pollutant::THC);
            const float* co = at(Pollutant::CO);
            const float* co2 = at(Pollutant::CO2);
            float* sox = at(Pollutant::SOx);
            float* fu = &cf(1, 1, 1, p, k);
            for (std::size_t e = 0; e < block; ++e) {
                // Diesel fuel is taken from CO2 alone, the other columns' fuel from HC, CO and CO2
                // together. For 907180 grams of CO2 and nothing else, diesel gives 90 and the
                // others 375 * 0.273 = 102.375.
                fu[e] = diesel ? co2[e] / kGramsPerShortTon * 90.0f
                               : 375.0f * (0.866f * hc[e] + 0.429f * co[e] + 0.273f * co2[e]) / kGramsPerShortTon;
                sox[e] = fu[e] * factor;
            }
        }
    }
}

void WriteImpactData(const scenario::ScenRec& scen, const RunPosition& pos) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    const VehClass cls = pos.veh_class;
    if (!IsVehClass(cls) || !ra.Grams_IM.allocated() || !ra.VKT_CLS.allocated()) return;
    ClassFuelAndSox(pos.cal_year);
    // Must precede the loss kinds, which read the first-day share of this class from the table
    // filled here.
    engine::SplitSoakByDay(cls, engine::SOAK_DAY_SHARE());
    ColumnStep c;
    c.scen = &scen;
    c.flags = flags_of(scen);
    c.lists = ImpactListsOf(scen);
    c.cls = cls;
    c.row = ClassRowOf(cls);
    // Modes 8, 9 and 11 have their values read from their own pollutant slot; any other mode uses
    // total hydrocarbons.
    c.hc = scen.hc_mode == 8 || scen.hc_mode == 9 || scen.hc_mode == 11 ? index_from<Pollutant>(scen.hc_mode)
                                                                          : Pollutant::THC;
    // A negative count becomes 0 and a count beyond the array is cut to its extent, so a list may
    // yield no records but never an index out of range.
    c.nS = std::min(std::max(scen.speed_count, 0), ra.Grams_IM.extent(0).count);
    c.nT = std::min(std::max(scen.temp_count, 0), ra.Grams_IM.extent(1).count);
    c.nH = std::min(std::max(scen.rh_count, 0), ra.Grams_IM.extent(2).count);
    DataWriter& w = data_writer();
    // One batch spans all four columns; it has to be closed by end_batch after the last of them.
    w.begin_batch();
    for (int col = 1; col <= 4; ++col) {
        c.column = col;
        // Columns 1 and 2 both map to petrol, 3 to diesel and 4 to LPG, so the two petrol columns
        // read the same soak and trip-time tables.
        c.fs = ColumnFuelSlot(col);
        c.vkt = ra.VKT_CLS(c.row, col);
        c.trips = ra.TRIP_CLS(c.row, col);
        c.veh = ra.VEH_CLS(c.row, col);
        c.tpv = c.veh > 0.0f ? c.trips / c.veh : 0.0f;
        w.start(c.flags, cls, col, season_letter(pos.season));
        w.kind('B');
        // Kind "B" is a single record of zeros for the column; none of the engine's results enter
        // it.
        w.write(DataRecord{});
        w.kind('L');
        // The last two arguments are rate-report table numbers, multi-day first: 6 and 5 are the
        // report's tables 5b and 5a, and for the resting losses below 8 and 7 are its 6b and 6a.
        kind_losses(c, Process::MultiDayDiurnal, Process::PartialDayDiurnal, 6, 5);
        w.kind('K');
        kind_hot_soak(c);
        w.kind('G');
        kind_losses(c, Process::MultiDayResting, Process::PartialDayResting, 8, 7);
        w.kind('S');
        kind_starts(c);
        w.kind('R');
        kind_running(c);
    }
    w.end_batch();
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::ScenRec;

void Print_Impacts(ImpactStage stage, ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Print_Impacts", index_value(stage));
    switch (stage) {
    case ImpactStage::Headers: reports::WriteImpactHeaders(scen, pos); break;
    // This stage writes no impact record; it hands over to the fleet rate calculation.
    case ImpactStage::Rates: Zanto_Calc(scen, pos); break;
    case ImpactStage::ClassRecords: reports::WriteImpactClassRecords(scen, pos); break;
    case ImpactStage::Data: reports::WriteImpactData(scen, pos); break;
    }
}

}  // namespace zanto::reports
