// Hot-soak time factors and the soak-time split (see the header).
#include "engine/factors/soak_time.hpp"

#include "core/input_snapshot.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/hourly_profiles.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

constexpr int kFirstWarmTripBin = 5;  // trips of 5 minutes or more warm the vehicle
// At 41 minutes the curves with coefficients have passed 1 before the cap (Normal: 2.857 x 41 /
// 100 = 1.17), so a soak of this length or longer counts in full.
constexpr float kFullSoakMinutes = 41.0f;

// Regimes count from 1 and the rows from 0. The index is not checked, so the regime must be 1..5.
const std::array<float, 6>& coef(Regime r) { return HS_TIME_COEF[static_cast<std::size_t>(static_cast<int>(r) - 1)]; }

// Tells a regime without a curve from one whose curve gives 0: the callers set the factor to 1 for
// it, where HotSoakCurve would return 0.
bool empty_curve(Regime r) {
    for (float c : coef(r))
        if (c != 0.0f) return false;
    return true;
}

bool valid_class(VehClass c) { return static_cast<int>(c) >= 1 && static_cast<int>(c) <= kVehClassCount; }

// Share of the trips of the hour (or of the day, hour 0) that last 5
// minutes or more; 0 when the distribution is empty.
float warm_trip_share(int hour, VehClass c) {
    // For hour 0 the percents of all 24 hours are pooled with equal weight, whatever the number of
    // trips in an hour. The result is a ratio, so the percents need not add up to 100: 60 warm out
    // of 80 gives 0.75.
    const data::TripDurPctTable& dist = data::TRIP_DUR_PCT();
    const int h0 = hour == 0 ? 1 : hour;
    const int h1 = hour == 0 ? kHourCount : hour;
    float warm = 0.0f;
    float all = 0.0f;
    for (Hour h : index_range<Hour>(h0, h1))
        for (int k = 1; k <= data::kTripDurBins; ++k) {
            const float v = dist(k, h, c, Fuel::Petrol);
            all += v;
            if (k >= kFirstWarmTripBin) warm += v;
        }
    return all > 0.0f ? warm / all : 0.0f;
}

}  // namespace

float HotSoakCurve(Regime regime, float t) {
    const std::array<float, 6>& k = coef(regime);
    // A divisor of 0 marks an empty curve; leaving here avoids 0 / 0 below.
    if (k[5] == 0.0f) return 0.0f;
    // Normal at 10 minutes gives 1 x 28.57 / 1 / 100 = 0.286; the second row gives 100 x 10.556 /
    // 24.666 / 100 = 0.428. The result is capped above but not below.
    const float g = k[0] * (k[1] * t + k[2] * t * t + k[3] * t * t * t + k[4] * t * t * t * t) / k[5] / 100.0f;
    return std::min(1.0f, g);
}

namespace {

// The parked time of one hour: the shares (fractions) of the bins shorter
// than 41 minutes with their minutes, the share of the rest, and the total.
struct HourSoaks {
    // Number of entries of share and minutes in use; the entries from head on are not set and must
    // not be read.
    int head = 0;
    float share[data::kParkBins];
    float minutes[data::kParkBins];
    float tail = 0.0f;
    float total = 0.0f;
};

void hour_soaks(Hour hour, VehClass veh_class, HourSoaks& s) {
    const data::ParkBinTable& mins = data::PARK_BINS();
    const data::ParkPctTable& park = data::PARK_PCT();
    s.head = 0;
    int b = 1;
    // The first bin of 41 minutes or more ends the head, and b carries on into the tail loop. The
    // bins must therefore be in ascending order: a short bin after a long one would be counted at
    // 41 minutes.
    for (; b <= data::kParkBins && static_cast<float>(mins(b)) < kFullSoakMinutes; ++b) {
        s.share[s.head] = park(b, hour, veh_class, Fuel::Petrol) / 100.0f;
        s.minutes[s.head++] = static_cast<float>(mins(b));
    }
    s.tail = 0.0f;
    for (; b <= data::kParkBins; ++b) s.tail += park(b, hour, veh_class, Fuel::Petrol) / 100.0f;
    s.total = 0.0f;
    for (int k = 1; k <= data::kParkBins; ++k) s.total += park(k, hour, veh_class, Fuel::Petrol) / 100.0f;
}

// The hourly form of a regime with a curve, given the trip share of the hour:
// soaks shorter than 41 minutes count bin by bin, the rest together at 41.
float hourly_factor(Regime regime, const HourSoaks& s, float f) {
    float mean = 0.0f;
    for (int i = 0; i < s.head; ++i) mean += s.share[i] * HotSoakCurve(regime, s.minutes[i]);
    mean += s.tail * HotSoakCurve(regime, kFullSoakMinutes);
    // Dividing by the total makes the sum a mean even when the percents miss 100. With f = 0.9, a
    // share of 0.2 at 10 minutes and 0.8 in the tail, Normal gives 0.9 x (0.2 x 0.2857 + 0.8 x 1)
    // / 1 = 0.771.
    return s.total > 0.0f ? f * mean / s.total : 0.0f;
}

// Takes the soak time from the bin itself, so the parked-time percents play no part. From 41
// minutes on the result is just the trip share f.
float bin_factor(Regime regime, int bin, float f) {
    return f * HotSoakCurve(regime, std::min(static_cast<float>(data::PARK_BINS()(bin)), kFullSoakMinutes));
}

}  // namespace

void HotSoakTimeCF_Hours(VehClass veh_class, HotSoakHourFactors& out) {
    // Cleared before the class check, so a refused class leaves zeros and not the factors of an
    // earlier call.
    out.zero();
    if (!valid_class(veh_class)) {
        ErrorMsg("HotSoakTimeCF", "Vehicle class out of range: " + IntToText(static_cast<int>(veh_class)));
        return;
    }
    HourSoaks soaks;
    for (Hour h : kDayHours) {
        const float f = warm_trip_share(index_value(h), veh_class);
        hour_soaks(h, veh_class, soaks);
        // A regime without a curve gets 1 even in an hour without warm trips, because f is not
        // applied to it.
        for (Regime r : kAllRegimes) out(r, h) = empty_curve(r) ? 1.0f : hourly_factor(r, soaks, f);
    }
}

namespace {

// The bytes of a class's block of a duration-percent table (bins by hour).
template <int Bins>
std::span<const std::byte> class_block(const data::DurationPctTable<Bins>& t, VehClass c, Fuel f) {
    // Relies on bin and hour being the two fastest dimensions of the table, so that the 24 hours
    // of one class and fuel are one unbroken run.
    return InputSnapshot::bytes(&t(1, kFirstHour, c, f), static_cast<std::size_t>(Bins) * kHourCount);
}

}  // namespace

const HotSoakHourFactors& HotSoakTimeCF_HoursKept(VehClass veh_class) {
    static HotSoakHourFactors kept;
    static InputSnapshot inputs;
    const data::ParkBinTable& bins = data::PARK_BINS();
    const bool valid = valid_class(veh_class);
    // The class is tested first because class_block indexes the tables with it. An invalid class
    // goes straight to the calculation, which reports the error and zeroes the kept table.
    if (!valid || !inputs.same_or_take({InputSnapshot::bytes(veh_class), InputSnapshot::bytes(bins.data(), bins.size()),
                                        class_block(data::TRIP_DUR_PCT(), veh_class, Fuel::Petrol),
                                        class_block(data::PARK_PCT(), veh_class, Fuel::Petrol)}))
        HotSoakTimeCF_Hours(veh_class, kept);
    // The kept table now holds the zeros of the refused class. Without this, a return to the
    // previous class with unchanged inputs would match the old snapshot and get those zeros.
    if (!valid) inputs.forget();
    return kept;
}

void HotSoakTimeCF_Bins(VehClass veh_class, int bins, HotSoakBinFactors& out) {
    out.zero();
    if (!valid_class(veh_class) || bins < 0 || bins > data::kParkBins) {
        ErrorMsg("HotSoakTimeCF", "Index out of range: class " + IntToText(static_cast<int>(veh_class)) +
                                      ", bins " + IntToText(bins));
        return;
    }
    const float f = warm_trip_share(0, veh_class);
    for (Regime r : kAllRegimes)
        for (int k = 1; k <= bins; ++k) out(r, k) = empty_curve(r) ? 1.0f : bin_factor(r, k, f);
}

SoakGroupEnds SoakSplitBins() {
    const data::ParkBinTable& mins = data::PARK_BINS();
    SoakGroupEnds e{data::kParkBins, data::kParkBins};
    int b = 1;
    while (b < data::kParkBins && mins(b) < 1440) ++b;
    e.day1 = b;
    // Group 2 starts past the end of group 1, even if that bin already has 2880 minutes or more.
    // When day1 is the last bin, b becomes 181 and the min below brings it back to 180, leaving
    // groups 2 and 3 empty.
    ++b;
    while (b < data::kParkBins && mins(b) < 2880) ++b;
    e.day2 = std::min(b, data::kParkBins);
    return e;
}

namespace {

// The ends are inclusive: with ends 48 and 96, bin 48 is in group 1, bin 49 in group 2 and bin 97
// in group 3.
int group_of(int bin, const SoakGroupEnds& e) { return bin <= e.day1 ? 1 : (bin <= e.day2 ? 2 : 3); }

}  // namespace

void SplitSoakByDay(VehClass veh_class, SoakDayShares& shares) {
    shares.zero();
    if (!valid_class(veh_class)) {
        ErrorMsg("SplitSoakByDay", "Vehicle class out of range: " + IntToText(static_cast<int>(veh_class)));
        return;
    }
    const SoakGroupEnds e = SoakSplitBins();
    const data::ParkPctTable& park = data::PARK_PCT();
    for (Fuel f : kFuels) {
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (int b = 1; b <= data::kParkBins; ++b) {
            const int grp = group_of(b, e);
            for (Hour h : kDayHours) sum[grp - 1] += park(b, h, veh_class, f);
        }
        // The sum runs over 24 hourly percents, hence both divisors: a group with 10 percent in
        // every hour sums to 240 and gives 0.1.
        for (int grp = 1; grp <= 3; ++grp) shares(grp, f) = sum[grp - 1] / 100.0f / 24.0f;
    }
}

void SplitSoakByHour(VehClass veh_class, SoakHourShares& shares) {
    shares.zero();
    if (!valid_class(veh_class)) {
        ErrorMsg("SplitSoakByHour", "Vehicle class out of range: " + IntToText(static_cast<int>(veh_class)));
        return;
    }
    const SoakGroupEnds e = SoakSplitBins();
    const data::ParkPctTable& park = data::PARK_PCT();
    for (Fuel f : kFuels)
        for (Hour h : kDayHours) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int b = 1; b <= data::kParkBins; ++b) sum[group_of(b, e) - 1] += park(b, h, veh_class, f);
            // One hour's percents need no division by 24, so the three groups of an hour add up to
            // 1 when its percents add up to 100.
            for (int grp = 1; grp <= 3; ++grp) shares(grp, h, f) = sum[grp - 1] / 100.0f;
        }
}

const SoakHourShares& SplitSoakByHourKept(VehClass veh_class) {
    static SoakHourShares kept;
    static InputSnapshot inputs;
    const data::ParkPctTable& park = data::PARK_PCT();
    const data::ParkBinTable& bins = data::PARK_BINS();
    const bool valid = valid_class(veh_class);
    // The split covers the fuels as well as the hours, so the snapshot takes a block per fuel,
    // unlike the hot-soak factors, which read petrol alone.
    if (!valid || !inputs.same_or_take({InputSnapshot::bytes(veh_class), InputSnapshot::bytes(bins.data(), bins.size()),
                                        class_block(park, veh_class, Fuel::Petrol),
                                        class_block(park, veh_class, Fuel::Diesel),
                                        class_block(park, veh_class, Fuel::LPG)}))
        SplitSoakByHour(veh_class, kept);
    // As for the hot-soak factors, a refused class has overwritten the kept shares, so the
    // snapshot must not match on the next call.
    if (!valid) inputs.forget();
    return kept;
}

}  // namespace zanto::engine
