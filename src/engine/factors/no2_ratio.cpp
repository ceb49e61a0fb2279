// NO2 share of NOx by fuel, vehicle class, technology group and age.
#include "engine/factors/no2_ratio.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <initializer_list>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "NO2_Ratio";
// In the valid age range only the power law for PLB and PV5 falls below this. It gives about
// 0.00503 at age 11 and 0.00471 at age 12, so from age 12 on those classes get 0.005.
constexpr float kFloor = 0.005f;
// Marks a group whose share follows the diesel power law of age.
constexpr float kPowerLaw = -1.0f;

// One run of group numbers, both ends included, that share a value. The runs within a row do not
// overlap, so their order has no effect on the result; a new run that overlapped another would
// make the earlier one win.
struct Span {
    int lo, hi;
    float value;
};

// Diesel groups by class, PC to FBDD, and their NO2 shares.
const std::initializer_list<Span>& DieselRow(VehClass veh_class) {
    // The position in the array is the class number less one, so rows must stay in class order.
    // Static storage keeps the lists behind the returned reference alive.
    static const std::initializer_list<Span> rows[15] = {
        // 1 PC
        {{170, 172, 0.051f}, {173, 173, 0.055f}, {174, 174, 0.20f}, {177, 177, 0.20f},
         {175, 176, kPowerLaw}},
        // 2 TAXI
        {{70, 72, 0.051f}, {73, 73, 0.055f}, {74, 74, 0.062f}},
        // 3 LGV3
        {{178, 180, 0.051f}, {181, 181, 0.055f}, {182, 182, 0.062f}, {183, 183, 0.052f},
         {193, 193, 0.20f}, {196, 196, 0.20f}, {184, 185, kPowerLaw}, {195, 195, kPowerLaw}},
        // 4 LGV4
        {{178, 180, 0.051f}, {181, 181, 0.055f}, {182, 182, 0.062f}, {183, 183, 0.052f},
         {193, 193, 0.20f}, {196, 196, 0.20f}, {184, 185, kPowerLaw}, {195, 195, kPowerLaw}},
        // 5 LGV6
        {{120, 121, 0.051f}, {122, 122, 0.055f}, {127, 127, 0.062f}, {128, 128, 0.052f},
         {119, 119, 0.28f}, {132, 134, 0.28f}, {139, 139, 0.28f}},
        // 6 HGV7
        {{123, 124, 0.051f}, {125, 125, 0.055f}, {126, 126, 0.062f}, {129, 129, 0.052f},
         {130, 131, 0.33f}, {135, 136, 0.33f}, {138, 138, 0.33f}, {137, 137, kPowerLaw}},
        // 7 HGV8
        {{153, 153, 0.051f}, {155, 155, 0.051f}, {154, 154, 0.055f}, {157, 157, 0.062f},
         {159, 159, 0.052f}, {162, 163, 0.33f}, {165, 165, 0.33f}, {160, 161, kPowerLaw},
         {164, 164, kPowerLaw}, {166, 166, kPowerLaw}},
        // 8 PLB
        {{186, 188, 0.051f}, {189, 189, 0.055f}, {190, 190, 0.062f}, {191, 191, 0.052f},
         {192, 194, 0.28f}},
        // 9 PV4
        {{78, 80, 0.051f}, {81, 81, 0.055f}, {82, 82, 0.062f}, {83, 83, 0.052f}, {85, 85, 0.20f},
         {95, 95, 0.20f}, {84, 84, kPowerLaw}},
        // 10 PV5
        {{86, 88, 0.051f}, {89, 89, 0.055f}, {200, 200, 0.062f}, {201, 201, 0.052f},
         {202, 204, 0.28f}},
        // 11 NFB6
        {{90, 91, 0.051f}, {92, 92, 0.055f}, {97, 97, 0.062f}, {98, 98, 0.052f}, {102, 104, 0.28f}},
        // 12 NFB7
        {{43, 44, 0.051f}, {45, 45, 0.055f}, {46, 46, 0.062f}, {99, 99, 0.052f}, {100, 101, 0.33f},
         {105, 105, 0.33f}, {93, 93, kPowerLaw}},
        // 13 NFB8
        {{53, 53, 0.051f}, {55, 55, 0.051f}, {54, 54, 0.055f}, {57, 57, 0.062f}, {59, 59, 0.052f},
         {62, 63, 0.33f}, {65, 65, 0.33f}, {60, 61, kPowerLaw}, {64, 64, kPowerLaw}, {66, 66, kPowerLaw}},
        // 14 FBSD
        {{106, 107, 0.051f}, {108, 109, 0.055f}, {110, 110, 0.062f}, {112, 112, 0.052f},
         {111, 111, 0.29f}, {113, 113, 0.29f}, {115, 115, 0.29f}, {117, 118, 0.29f}, {230, 231, 0.29f},
         {114, 114, kPowerLaw}, {116, 116, kPowerLaw}},
        // 15 FBDD
        {{216, 217, 0.051f}, {218, 219, 0.055f}, {220, 220, 0.062f}, {222, 222, 0.052f},
         {215, 215, 0.29f}, {221, 221, 0.29f}, {223, 223, 0.29f}, {225, 225, 0.29f}, {227, 229, 0.29f},
         {224, 224, kPowerLaw}, {226, 226, kPowerLaw}},
    };
    // There is no range check here: the caller must have limited the class to PC..FBDD, or the
    // index leaves the 15 rows.
    return rows[index_value(veh_class) - 1];
}

// c x age^e in single precision.
float PowerLaw(float c, int age, float e) { return c * std::pow(static_cast<float>(age), e); }

// One bit per pair of class and group, kept between calls until Reset_NO2_Notices. Both dimensions
// have one extra place because the indices are used unshifted and group 0 can occur.
std::bitset<(kVehClassCount + 1) * (kTechGroupCount + 1)>& warned() {
    static std::bitset<(kVehClassCount + 1) * (kTechGroupCount + 1)> b;
    return b;
}

}  // namespace

float NO2_DieselShare(VehClass veh_class, int group, int age) {
    const int c = index_value(veh_class);
    if (c < index_value(VehClass::PC) || c > index_value(VehClass::FBDD)) return -1.0f;
    for (const Span& s : DieselRow(veh_class)) {
        if (group < s.lo || group > s.hi) continue;
        // The marker has to be turned into a share here, since a negative result means no match to
        // the caller. The law gives 0.1339 at age 1 and about 0.034 at age 10; for the other
        // groups age plays no part.
        return s.value == kPowerLaw ? PowerLaw(0.1339f, age, -0.5997f) : s.value;
    }
    return -1.0f;
}

double NO2_Ratio(VehClass veh_class, int slot, int age) {
    const int cls = index_value(veh_class);
    // Age 0 must not get through: the negative exponents of the power laws would make the share
    // infinite.
    if (!IsVehClass(veh_class) || slot < 1 || slot > kTgSlotsUsed || age < 1 || age > kAgeCount) {
        ErrorMsg(kRoutine, "Vehicle class, slot or age out of range: " + IntToText(cls) + ", " +
                               IntToText(slot) + ", " + IntToText(age));
        return 1.0;
    }
    const int group = TG_SLOTS().exh.id(slot);
    Fuel fuel = TG_FuelIdx(slot, false);
    if (!IsFuel(fuel)) fuel = Fuel::Petrol;
    // Stays negative unless a branch below finds a share, which is how a failed match reaches the
    // test after the switch.
    float r = -1.0f;
    switch (fuel) {
    case Fuel::Petrol:
        r = 0.05f;
        break;
    case Fuel::Diesel:
        r = NO2_DieselShare(veh_class, group, age);
        break;
    // Any valid fuel other than petrol and diesel. Classes other than PLB, PV5 and TAXI, and taxi
    // groups not listed, leave r negative.
    default:
        if (veh_class == VehClass::PLB || veh_class == VehClass::PV5) {
            r = PowerLaw(0.0319f, age, -0.77f);
        } else if (veh_class == VehClass::TAXI) {
            if (group == 19 || group == 25) r = 0.014f;
            else if (group == 20 || group == 21 || group == 22 || group == 27 || group == 47) r = 0.0273f;
        }
        break;
    }
    // This test must come before the floor is applied, or a failed match would turn into 0.005
    // instead of 1.0.
    if (r < 0.0f) {
        // Class times row length plus group gives each pair its own bit. The clamp keeps an
        // unexpected group number inside the set, where it shares the bit of the nearest end.
        const std::size_t key = static_cast<std::size_t>(cls) * (kTechGroupCount + 1) +
                                static_cast<std::size_t>(std::clamp(group, 0, kTechGroupCount));
        // Age is not part of the key, so the message names just the first age that failed for the
        // pair.
        if (!warned().test(key)) {
            warned().set(key);
            WarningMsg(kRoutine, "Failed TG Match in NO2_Ratio (iVeh,iTG,iAge): " + IntToText(cls) + " " +
                                     IntToText(group) + " " + IntToText(age),
                       true);
        }
        return 1.0;
    }
    return static_cast<double>(std::max(r, kFloor));
}

void Reset_NO2_Notices() { warned().reset(); }

}  // namespace zanto::engine
