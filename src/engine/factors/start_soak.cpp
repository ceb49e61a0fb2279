// Start-soak correction factors (see the header).
#include "engine/factors/start_soak.hpp"

#include "core/options.hpp"
#include "data/hourly_profiles.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/array_utils.hpp"
#include "engine/factors/cf_checks.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <algorithm>
#include <string_view>

namespace zanto::engine {

namespace {

// Passed to TraceStep, IndexInRange and RequireFinite in StartSoakCF, so the trace and the checks
// all carry one routine name.
constexpr const char* kRoutine = "StartSoakCF";
constexpr int kSoakBins = data::kSoakBins;
// Curves are flat beyond this soak, because StartSoakCurve evaluates its polynomial at no more
// than this. At 720 the squared soak is 518400, which still fits an int.
constexpr int kCurveMaxMinutes = 720;

// Column of a pollutant in the start tables (THC, CO, NOx, PM, CO2), or -1.
constexpr int Column(Pollutant p) noexcept {
    // The result indexes the last table dimension of kBreak, kCoef and kMult, so the case order
    // must match their columns. A pollutant that gives -1 ends with curve 0 and multiplier 0.
    switch (p) {
    case Pollutant::THC: return 0;
    case Pollutant::CO: return 1;
    case Pollutant::NOx: return 2;
    case Pollutant::PM: return 3;
    case Pollutant::CO2: return 4;
    default: return -1;
    }
}

// START_BREAK (curve group, column), minutes.
constexpr int kBreak[3][5] = {{52, 119, 119, 119, 115}, {89, 116, 61, 116, 96}, {117, 107, 113, 107, 119}};

// START_COEF (curve group, column, c0 c1 c2 d0 d1 d2); PM uses the CO values.
constexpr float kCoef[3][5][6] = {
    {{0.38067082f, -0.001638321f, 6.64231E-05f, 0.43628442f, 0.000782588f, 0.0f},
     {0.4380312f, -0.009979525f, 7.01898E-05f, -0.08541485f, 0.003031371f, -2.1165E-06f},
     {1.3156822f, 0.027519604f, -0.000153064f, 2.4806106f, -0.000184086f, -2.6004E-06f},
     {0.4380312f, -0.009979525f, 7.01898E-05f, -0.08541485f, 0.003031371f, -2.1165E-06f},
     {0.36302128f, 0.006971163f, -1.33504E-05f, 0.990643f, 1.29958E-05f, 0.0f}},
    {{0.0f, 0.012723029f, -6.29946E-05f, 0.57130265f, 0.000719649f, -1.763E-07f},
     {0.0f, 0.011947619f, -4.75784E-05f, 0.7064116f, 0.000334395f, 1.001E-07f},
     {0.11796024f, 0.029669557f, -0.000214963f, 1.1298329f, 2.21377E-05f, -3.04E-07f},
     {0.0f, 0.011947619f, -4.75784E-05f, 0.7064116f, 0.000334395f, 1.001E-07f},
     {0.0f, 0.004336724f, -2.3932E-06f, 0.25889543f, 0.001484805f, -6.364E-07f}},
    {{0.0f, 0.00560829f, -5.0903E-06f, 0.5064134f, 0.000685537f, 0.0f},
     {0.0f, 0.007071362f, -1.33079E-05f, 0.4473331f, 0.001617556f, -1.1805E-06f},
     {1.0501696f, 0.003619831f, -5.5745E-06f, 1.3717841f, 0.000267877f, -1.0892E-06f},
     {0.0f, 0.007071362f, -1.33079E-05f, 0.4473331f, 0.001617556f, -1.1805E-06f},
     {0.0537617f, 0.001143953f, 1.6526E-05f, 0.31251365f, 0.000954842f, 0.0f}},
};

// START_MULT (class type, multiplier group, column); class type 1 has groups 1..3.
constexpr float kMult[2][4][5] = {
    {{1.3124f, 1.0704f, 0.1528f, 0.506f, 0.5302f},
     {2.1651f, 1.7976f, 1.4059f, 0.506f, 0.5452f},
     {2.1651f, 1.7976f, 1.4059f, 0.506f, 0.5452f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {{0.4565f, 0.4283f, 0.2235f, 0.506f, 0.3632f},
     {0.601f, 0.5838f, 0.2306f, 0.506f, 0.3584f},
     {0.6472f, 0.6087f, 0.3448f, 0.506f, 0.3546f},
     {0.7897f, 0.8168f, 0.4948f, 0.506f, 0.3365f}},
};

// START_SHORT_LIMIT (class type, multiplier group), minutes.
constexpr int kShortLimit[2][4] = {{60, 90, 120, 0}, {60, 90, 90, 120}};

// Curve group and multiplier groups (class type 1, 2) of a catalyst code.
struct SoakGroups {
    // GroupsOf returns curve 0 for "SCR " and for the four NUL characters of a group without data.
    // StartSoakCF tests this before it uses mult, whose zeros would index before the tables.
    int curve = 0;  // 0: not a known code
    int mult[2] = {0, 0};
};

// Codes are compared as full four-character strings. The mult pair is indexed by class type - 1:
// "ATWC" uses multiplier group 3 for class type 1 and group 4 for class type 2. Class type 1 must
// never get group 4, whose row in kMult and kShortLimit is zero.
SoakGroups GroupsOf(std::string_view cat) {
    if (cat == "NONE") return {1, {1, 1}};
    if (cat == "OXID") return {2, {2, 2}};
    if (cat == "TWCC") return {2, {2, 3}};
    if (cat == "TWCF") return {2, {2, 4}};
    if (cat == "ATWC") return {3, {3, 4}};
    return {};
}

}  // namespace

// Element 0 belongs to soak bin 1, so readers index with bin - 1. The share climbs from 0.03125 in
// bin 1 to 1.0 in bin 17 and stays there up to bin 37.
const std::array<float, 37> SCR_START_CURVE = {
    0.03125f, 0.05625f, 0.075f, 0.10625f, 0.13125f, 0.175f, 0.25625f, 0.31875f, 0.46875f, 0.6125f,
    0.6875f,  0.8125f,  0.89375f, 0.9375f, 0.9625f, 0.9875f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,     1.0f,     1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

float StartSoakCurve(Pollutant p, int curve_group, int minutes) noexcept {
    const int col = Column(p);
    if (col < 0 || curve_group < 1 || curve_group > 3) return 0.0f;
    const int u = curve_group - 1;
    // Only the evaluated soak is capped; the break test uses the raw minutes. This makes no
    // difference to the piece chosen, since each break lies far below 720.
    const int sc = std::min(minutes, kCurveMaxMinutes);
    const float* c = kCoef[u][col];
    // Skips c0..c2 so that the same formula reads d0..d2. A soak equal to the break still uses the
    // first piece. For THC in curve group 1 (break 52), 52 minutes gives 0.3807 - 0.0852 + 0.1796
    // = 0.4751, and 53 minutes gives 0.4363 + 0.0415 = 0.4778.
    if (minutes > kBreak[u][col]) c += 3;
    return c[0] + c[1] * static_cast<float>(sc) + c[2] * static_cast<float>(sc * sc);
}

float StartSoakMult(Pollutant p, int mult_group, int class_type) noexcept {
    const int col = Column(p);
    // The table has no entry outside these ranges, so the check must come before the subtraction
    // of 1 in the index below.
    if (col < 0 || mult_group < 1 || mult_group > 4 || class_type < 1 || class_type > 2) return 0.0f;
    return kMult[class_type - 1][mult_group - 1][col];
}

void StartSoakCF(scenario::ScenRec& scen, VehClass v) {
    data::TraceStep(kRoutine, index_value(v));
    RunArrays& ra = RUN_ARRAYS();
    RunArrays::StartSoakCfArray& cf = ra.START_SOAK_CF;
    RunArrays::StartSoakShareArray& share = ra.START_SOAK_SHARE;
    // Without both arrays there is nowhere to put results, and extent() and zero() below rely on
    // them.
    if (!cf.allocated() || !share.allocated()) return;
    if (!IndexInRange(kRoutine, "Vehicle class", index_value(v), 1, kVehClassCount)) return;
    // Clearing comes before the mode test and the slot loop, so whatever is skipped later (empty
    // slots, diesel groups without SCR, pollutants not calculated) reads as 0 and not as a value
    // of the previous model year.
    cf.zero();
    share.zero();
    const bool zanto = scenario::IsZantoMode(scen);
    const bool talvek = scenario::IsTalvekMode(scen);
    const bool quilmard = scenario::IsQuilmardMode(scen);
    if (!zanto && !talvek && !quilmard) return;
    const int entries = cf.extent(2).count;
    const int wanted = zanto ? kSoakBins : kHourCount;
    // The time dimension must match the mode exactly: 37 soak bins for ZANTO, 24 hours for the
    // other two. On a mismatch the arrays stay zero.
    if (!IndexInRange(kRoutine, "Time entries of START_SOAK_CF", entries, wanted, wanted)) return;
    const int class_type = UC_CLASS(v) ? 2 : 1;
    const data::SoakBinTable& minutes = data::SOAK_BINS();
    const data::SoakPctTable& dist = data::SOAK_PCT();
    const bool flat_scr = OptionIsSet(OptionFlag::HDSO);

    // Only the slots of the model year's groups are written.
    int last_slot = 0;
    // Takes the highest filled slot and does not stop at a gap, matching the loop below, which
    // skips empty slots and goes on.
    for (int s = 1; s <= kTgSlotsUsed; ++s)
        if (TG_SLOTS().exh.id(s) > 0) last_slot = s;
    using R = RunArray::Range;
    // These bounds must enclose all the writes made below. Anyone who adds a write to another
    // pollutant, slot or time entry has to widen them too.
    cf.note_written_within({R{1, 11}, R{1, last_slot}, R{1, entries}});
    share.note_written_within({R{1, share.extent(0).count}, R{1, last_slot}});
    for (TgSlot s : index_range<TgSlot>(1, kTgSlotsUsed)) {
        const int g = TG_SLOTS().exh.id(index_value(s));
        if (g <= 0) continue;
        if (!IndexInRange(kRoutine, "Technology group", g, 1, kTechGroupCount)) continue;
        const Fuel fuel = Get_TG_Fuel(g, false);
        const std::string_view cat = EXH_TG_CAT(g);
        if (fuel == Fuel::Diesel) {
            // The trailing blank belongs to the four-character code. Other diesel groups keep
            // factor 0, and no diesel group gets a short-soak share.
            if (cat != "SCR ") continue;
            // The SCR start factor goes into the NOx row, the start rate the
            // rate steps compute for these groups.
            constexpr Pollutant nox = Pollutant::NOx;
            // For QUILMARD this constant is the final factor. TALVEK and ZANTO overwrite it with
            // values shaped by the soak curve.
            for (int t = 1; t <= entries; ++t) cf(nox, s, t) = kScrStartFactor;
            if (talvek) {
                for (int h = 1; h <= kHourCount; ++h) {
                    const Hour hour = index_from<Hour>(h);
                    // Weights of this hour's 37 soak bins, stored from index 0 while dist counts
                    // bins from 1.
                    std::array<float, kSoakBins> w{};
                    for (int b = 1; b <= kSoakBins; ++b) w[static_cast<std::size_t>(b - 1)] = dist(b, hour, v, Fuel::Diesel);
                    NormVec(kSoakBins, w);
                    float sum = 0.0f;
                    // With HDSO set each bin counts as 1.0, so the soak curve drops out and only
                    // the weights remain.
                    for (std::size_t b = 0; b < w.size(); ++b) sum += (flat_scr ? 1.0f : SCR_START_CURVE[b]) * w[b];
                    cf(nox, s, h) = kScrStartFactor * sum;
                }
            } else if (zanto) {
                // ZANTO keeps the bins apart, so no distribution is needed. Without HDSO, bin 1
                // gets 3.591 * 0.03125 = 0.1122, and from bin 17 on the full 3.591.
                for (int b = 1; b <= kSoakBins; ++b)
                    cf(nox, s, b) = kScrStartFactor * (flat_scr ? 1.0f : SCR_START_CURVE[static_cast<std::size_t>(b - 1)]);
            }
            continue;
        }
        const SoakGroups groups = GroupsOf(cat);
        if (groups.curve == 0) {
            // A group without a known catalyst code gets the neutral factor 1 for all eleven
            // pollutants, whether they are calculated or not. This comes before the fuel check, so
            // a group without any data does not raise a fuel error.
            for (int t = 1; t <= entries; ++t)
                for (Pollutant p : index_range<Pollutant>(1, 11)) cf(p, s, t) = 1.0f;
            continue;
        }
        // A group without a fuel letter is fuel 0 in the message.
        if (!IndexInRange(kRoutine, "Fuel of technology group", IsFuel(fuel) ? index_value(fuel) : 0, 1, 3)) continue;
        // From here the fuel is valid as an index of dist and the code is known, so m is 1..3 for
        // class type 1 and 1..4 for class type 2.
        const int m = groups.mult[class_type - 1];
        // Longest soak, in minutes, that still counts as short. "TWCC" gives 90 for either class
        // type, through group 2 or group 3; "ATWC" gives 120 through group 3 or 4.
        const int limit = kShortLimit[class_type - 1][m - 1];
        for (Pollutant p : index_range<Pollutant>(1, 11)) {
            if (!POL_CALC(p) || p == Pollutant::EvapHC) continue;
            const float mult = StartSoakMult(p, m, class_type);
            if (zanto) {
                for (int b = 1; b <= kSoakBins; ++b) {
                    const int sm = minutes(b);
                    // The share does not depend on the pollutant, so the THC pass alone fills it.
                    // In ZANTO a bin is wholly short or wholly long, hence 1 or 0; a soak equal to
                    // the limit is short.
                    if (p == Pollutant::THC) share(b, s) = sm <= limit ? 1.0f : 0.0f;
                    cf(p, s, b) = mult * StartSoakCurve(p, groups.curve, sm);
                }
                continue;
            }
            for (int h = 1; h <= kHourCount; ++h) {
                const Hour hour = index_from<Hour>(h);
                if (p == Pollutant::THC) share(h, s) = 0.0f;
                float total = 0.0f;
                // The distribution is not assumed to add up to 1. Its total divides both the share
                // and the averaged factor below.
                for (int b = 1; b <= kSoakBins; ++b) total += dist(b, hour, v, fuel);
                float sum = 0.0f;
                for (int b = 1; b <= kSoakBins; ++b) sum += StartSoakCurve(p, groups.curve, minutes(b)) * dist(b, hour, v, fuel);
                if (p == Pollutant::THC && total > 0.0f) {
                    float sh = 0.0f;
                    for (int b = 1; b <= kSoakBins; ++b)
                        if (minutes(b) <= limit) sh += dist(b, hour, v, fuel) / total;
                    share(h, s) = sh;
                }
                // The zero test also covers an hour without any starts, where sum and total are
                // both 0 and the division would give NaN. Otherwise this is a weighted mean:
                // weights 0.2 and 0.6 with curve values 0.5 and 1.0 give 0.7 / 0.8 = 0.875, then
                // times mult.
                const float value = sum == 0.0f ? 0.0f : mult * sum / total;
                RequireFinite(kRoutine, "start-soak factor", value, "soak total of the hour", total);
                cf(p, s, h) = value;
            }
        }
    }
}

}  // namespace zanto::engine
