// Reading and writing one I/M programme block of the scenario file.
#include "scenario/im_block.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/scen_file_records.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zanto::scenario {

namespace {

// Reads and writes an I/M programme block of the scenario file. Most per-subprogramme keys are
// rows of one table, which the reader searches by name and the writer walks in order, so both
// share a row's member pointer. The reader takes records through a callback that stores accepted
// values in the programme. The subprogramme count sets how many values later records need, so it
// must be read before them. Failures on either side go through the shared scenario-file message.
enum class Kind { Int, Real, Logical };

// One subprogramme key: its name as read and as written, where it lives in
// the record, its range on reading and its written width.
struct SubKey {
    std::string_view read_key;
    std::string_view write_key;
    Kind kind;
    // One of the three member pointers is set in each row, the one that matches kind; the others
    // are null. The switches on kind dereference it unchecked, so a row with a mismatched kind
    // would go through a null member pointer.
    std::int32_t IMSubprogram::*int_field;
    float IMSubprogram::*real_field;
    bool IMSubprogram::*bool_field;
    // Both bounds are inclusive. They are checked on reading only; the writer puts out what the
    // record holds.
    double lo, hi;
    // Wide enough for the longest in-range value and a blank before it, which keeps neighbours
    // apart: a model year such as 2040 has four digits and a width of 5, a tech group up to 330 a
    // width of 4.
    int width;
};

// Fills the bounds of logical rows, whose range check is skipped.
constexpr double kNoRange = 0.0;

// In the order in which the writer writes them.
const SubKey kSubKeys[] = {
    {"IM-FREQUENCY", "IM-Frequency", Kind::Int, &IMSubprogram::frequency, nullptr, nullptr, 0, 2, 2},
    {"IM-TESTTYPE", "IM-TestType", Kind::Int, &IMSubprogram::test_type, nullptr, nullptr, 1, 4, 2},
    {"IM-VISUALFUNCTIONAL", "IM-VisualFunctional", Kind::Int, &IMSubprogram::visual_functional, nullptr, nullptr, 1, 3, 2},
    {"IM-STRINGENCY", "IM-Stringency", Kind::Int, &IMSubprogram::stringency, nullptr, nullptr, 1, 3, 2},
    {"IM-REPAIRCOSTLIMIT", "IM-RepairCostLimit", Kind::Int, &IMSubprogram::repair_cost_limit, nullptr, nullptr, 1, 4, 2},
    {"IM-MECHINSPEFFECTIVENESS", "IM-MechInspEffectiveness", Kind::Int, &IMSubprogram::insp_effectiveness, nullptr, nullptr, 1, 3, 2},
    {"IM-MINAGE", "IM-MinAge", Kind::Int, &IMSubprogram::min_age, nullptr, nullptr, 0, 45, 3},
    {"IM-MAXAGE", "IM-MaxAge", Kind::Int, &IMSubprogram::max_age, nullptr, nullptr, 0, 45, 3},
    {"IM-MINMYR", "IM-MinMYr", Kind::Int, &IMSubprogram::min_myr, nullptr, nullptr, 1965, 2040, 5},
    {"IM-MAXMYR", "IM-MaxMYr", Kind::Int, &IMSubprogram::max_myr, nullptr, nullptr, 1965, 2040, 5},
    {"IM-FREEYEARS", "IM-FreeYears", Kind::Int, &IMSubprogram::free_years, nullptr, nullptr, 0, 45, 3},
    {"IM-SKIP", "IM-Skip", Kind::Int, &IMSubprogram::skip, nullptr, nullptr, 0, 45, 3},
    {"IM-FREEYEARSCOO", "IM-FreeYearsCOO", Kind::Int, &IMSubprogram::free_years_coo, nullptr, nullptr, 0, 45, 3},
    {"IM-MECHREPAIREFFECTIVENESS", "IM-MechRepairEffectiveness", Kind::Int, &IMSubprogram::repair_effectiveness, nullptr, nullptr, 1, 3, 2},
    {"IM-EVAPTESTTYPE", "IM-EvapTestType", Kind::Int, &IMSubprogram::evap_test_type, nullptr, nullptr, 0, 3, 2},
    {"IM-COORATE", "IM-COORate", Kind::Real, nullptr, &IMSubprogram::coo_rate, nullptr, 0, 1, 5},
    {"IM-ROADSIDERATE", "IM-RoadsideRate", Kind::Real, nullptr, &IMSubprogram::roadside_rate, nullptr, 0, 1, 5},
    {"IM-RSDRATE", "IM-RSDRate", Kind::Real, nullptr, &IMSubprogram::rsd_rate, nullptr, 0, 1, 5},
    {"IM-TDRATE", "IM-TDRate", Kind::Real, nullptr, &IMSubprogram::td_rate, nullptr, 0, 1, 5},
    {"IM-GROSSPOLLUTERANNUALYEARS", "IM-GrossPolluterAnnualYears", Kind::Int, &IMSubprogram::gross_polluter_years, nullptr, nullptr, 0, 45, 3},
    {"IM-HEP", "IM-HEP", Kind::Int, &IMSubprogram::hep, nullptr, nullptr, 0, 99, 3},
    {"IM-BADTEST", "IM-BadTest", Kind::Logical, nullptr, nullptr, &IMSubprogram::bad_test, kNoRange, kNoRange, 3},
    {"IM-OBDII", "IM-OBDII", Kind::Logical, nullptr, nullptr, &IMSubprogram::obd2, kNoRange, kNoRange, 3},
    // IM-VehicleIncluded lines come here when written.
    {"IM-TECHGROUP", "IM-TechGroup", Kind::Int, &IMSubprogram::tech_group, nullptr, nullptr, 0, 330, 4},
};
// Must follow the table by hand: a row added, removed or moved ahead of IM-TechGroup changes this
// index, and the vehicle lines would then be written at another place in the block.
constexpr std::size_t kVehIncludedBefore = 23;  // index of IM-TechGroup in kSubKeys

// The comparison is exact, so the key must arrive in upper case like the read_key column. A null
// result makes the reader report the record as unknown.
const SubKey* find_sub_key(std::string_view key) {
    for (const SubKey& k : kSubKeys)
        if (k.read_key == key) return &k;
    return nullptr;
}

// A logical as the scenario file writes it: a word beginning with T or .T is
// true, one beginning with F or .F false; any other word (a number, a blank
// for a value not given, two joined by a comma) is none.
std::optional<bool> token_logical(const std::string& t) {
    if (!IsOneValue(t)) return std::nullopt;
    // One leading dot is dropped before the first letter is tested: ".TRUE." becomes "TRUE." and
    // counts as true. The test is for capitals.
    const std::string_view v = t.starts_with('.') ? std::string_view(t).substr(1) : std::string_view(t);
    if (v.starts_with('T')) return true;
    if (v.starts_with('F')) return false;
    return std::nullopt;
}

// A value as a refusal names it: "(none)" for one not given.
std::string shown(const std::string& t) { return t.empty() ? std::string("(none)") : t; }

// Converts the values of subprogrammes 1..n of one key and stores them only
// when every one lies in its range (a logical, when it is one).
bool read_sub_values(const SubKey& k, const ScenTokens& rec, IMProgram& prog) {
    // The count comes from the programme as filled so far, hence from an IM-Subprograms record
    // that precedes this one.
    const int n = prog.subprogram_count;
    if (!ValuesFit(rec, 1, n)) return false;
    // Values of the three kinds wait here as doubles, which hold 32-bit integers exactly; logicals
    // become 1.0 or 0.0.
    std::array<double, kIMSubprogMax> v{};
    for (int s = 1; s <= n; ++s) {
        const std::string& t = rec.tok(s);
        switch (k.kind) {
        case Kind::Int: v[static_cast<std::size_t>(s - 1)] = TokenToInt(t); break;
        case Kind::Real: v[static_cast<std::size_t>(s - 1)] = TokenToReal(t); break;
        case Kind::Logical: {
            const std::optional<bool> b = token_logical(t);
            if (!b) {
                ComposeMsg("Invalid " + rec.key + " value " + shown(t), "allowed: T or F for each subprogramme");
                return false;
            }
            v[static_cast<std::size_t>(s - 1)] = *b ? 1.0 : 0.0;
            break;
        }
        }
        if (k.kind != Kind::Logical) {
            const double x = v[static_cast<std::size_t>(s - 1)];
            // Written as a negated "inside" test so that a NaN, for which both comparisons are
            // false, is refused too.
            if (!(x >= k.lo && x <= k.hi)) return false;
        }
    }
    // The second pass starts once the whole line has been checked. A bad third value therefore
    // leaves the first two subprogrammes with their old settings as well.
    for (int s = 1; s <= n; ++s) {
        IMSubprogram& sp = prog.subprog(s);
        const double x = v[static_cast<std::size_t>(s - 1)];
        switch (k.kind) {
        case Kind::Int: sp.*k.int_field = static_cast<std::int32_t>(x); break;
        case Kind::Real: sp.*k.real_field = static_cast<float>(x); break;
        case Kind::Logical: sp.*k.bool_field = x != 0.0; break;
        }
    }
    return true;
}

// The group number, then one logical per subprogramme; nothing is stored
// unless every value is one.
bool read_veh_included(const ScenTokens& rec, IMProgram& prog) {
    const int n = prog.subprogram_count;
    // The group number takes the first position, so the flag of subprogramme s is value s + 1:
    // with 3 subprogrammes the line needs 4 values.
    if (!ValuesFit(rec, 1, n + 1)) return false;
    const int group = TokenToInt(rec.tok(1));
    if (group < 1 || group > kIMVehGroups) return false;
    std::array<bool, kIMSubprogMax> v{};
    for (int s = 1; s <= n; ++s) {
        const std::optional<bool> b = token_logical(rec.tok(s + 1));
        if (!b) {
            ComposeMsg("Invalid " + rec.key + " value " + shown(rec.tok(s + 1)),
                       "allowed: a vehicle group 1 to " + IntToText(kIMVehGroups) +
                           ", then T or F for each subprogramme");
            return false;
        }
        v[static_cast<std::size_t>(s - 1)] = *b;
    }
    for (int s = 1; s <= n; ++s)
        prog.subprog(s).veh_included[static_cast<std::size_t>(group - 1)] = v[static_cast<std::size_t>(s - 1)];
    return true;
}

// Returns true on failure, after composing and reporting the message; status 0 is success and
// leaves the message alone.
bool write_failed(int status, int channel) {
    if (status == 0) return false;
    ScenFileMsg() = WriteErrText(status, channel);
    ReportScenFileMsg("Write_IM_OneProgram");
    return true;
}

std::string sub_value_text(const SubKey& k, const IMSubprogram& sp) {
    switch (k.kind) {
    case Kind::Int: return IntToText(sp.*k.int_field);
    case Kind::Real: return RealToTextF(sp.*k.real_field, 2);
    case Kind::Logical: return LogicalToText(sp.*k.bool_field);
    }
    return {};
}

// The range of a subprogramme key, as a refusal gives it.
std::string range_text(const SubKey& k) {
    // Integer bounds are printed without an exponent format, so a refused IM-MinAge is told "0 to
    // 45"; the real ones go through RealToTextE.
    const auto number = [&](double v) {
        return k.kind == Kind::Int ? IntToText(static_cast<int>(v)) : RealToTextE(static_cast<float>(v));
    };
    return "allowed: " + number(k.lo) + " to " + number(k.hi) + " for each subprogramme";
}

// Strips the padding of the first field only, so that one blank follows the key; the gaps between
// later fields stay. Text of blanks alone gives an empty string.
std::string left_adjusted(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

// Returns true when the block was read whole. On false, the programme keeps what earlier records
// of the block stored, so a caller must not take it as unchanged. The message is cleared first so
// that text from a previous read is not mixed with this one's.
bool Read_IM_OneProgram(int channel, IMProgram& prog) {
    ScenFileMsg().clear();
    ScenTokens rec;
    std::string allowed;  // what a refused value may be
    const bool ok = ReadBlock(channel, ScenBlock::IMProgram, rec, [&](const ScenTokens& r) {
        const std::string& key = r.key;
        bool accepted = true;
        if (key == "IM-PROGRAM-KEY") {
            std::array<std::int32_t, 1> v{};
            if ((accepted = WholeNumbers(r, v, "allowed: a whole number"))) prog.key = v[0];
        } else if (key == "IM-PROGRAM-DESCRIPT") {
            // Taken from the channel again instead of from the tokens, and accepted whatever it
            // holds.
            prog.description = ReReadCaseKept(channel, 19, 32);
        } else if (key == "IM-START") {
            std::array<std::int32_t, 2> v{};
            if ((accepted = WholeNumbers(r, v, "allowed: a start year and a start month, whole numbers separated "
                                               "by blanks"))) {
                prog.start_year = v[0];
                prog.start_month = v[1];
            }
        } else if (key == "IM-SUBPROGRAMS") {
            const int n = TokenToInt(r.tok(1));
            // The count is stored only when it is between 0 and kIMSubprogMax, which keeps the
            // fixed-size value arrays of the later records within bounds.
            if ((accepted = ValuesFit(r, 1, 1) && n >= 0 && n <= kIMSubprogMax)) prog.subprogram_count = n;
            else allowed = "allowed: 0 to " + IntToText(kIMSubprogMax);
        } else if (key == "IM-VEHICLEINCLUDED") {
            if (!(accepted = read_veh_included(r, prog)))
                allowed = "allowed: a vehicle group 1 to " + IntToText(kIMVehGroups) +
                          ", then T or F for each subprogramme";
        } else if (const SubKey* k = find_sub_key(key)) {
            if (!(accepted = read_sub_values(*k, r, prog))) allowed = range_text(*k);
        } else {
            // Passed back to ReadBlock as distinct from a refusal, without touching the programme.
            return RecordUse::Unknown;
        }
        return accepted ? RecordUse::Accepted : RecordUse::Refused;
    });
    if (ok) return true;
    ComposeInvalid(rec, allowed);
    ReportScenFileMsg("Read_IM_OneProgram");
    return false;
}

// Stops at the first line that cannot be written and returns false, leaving the lines before it in
// the channel.
bool Write_IM_OneProgram(int channel, const IMProgram& prog, std::string_view indent) {
    ChannelTable& ch = channels();
    const std::string lead = std::string(indent) + "    ";
    // Turns the failure flag round, so true means the line was written and each call can be tested
    // directly.
    auto line = [&](std::string_view text) { return !write_failed(ch.write_line(channel, text), channel); };

    if (!line(std::string(indent) + "Begin-IM-Program")) return false;
    if (!line(lead + "IM-Program-Key " + IntToText(prog.key))) return false;
    if (!line(lead + "IM-Program-Descript " + std::string(TrimRight(prog.description)))) return false;
    if (!line(lead + "IM-Start " + IntToText(prog.start_year) + " " + IntToText(prog.start_month))) return false;
    if (!line(lead + "IM-Subprograms " + IntToText(prog.subprogram_count))) return false;

    // The limit keeps s within the subprogramme slots. With a count of 0 the block has its header
    // lines and end line but no subprogramme keys.
    const int n = std::min(prog.subprogram_count, kIMSubprogMax);
    if (n > 0) {
        for (std::size_t i = 0; i < std::size(kSubKeys); ++i) {
            // The vehicle lines have no row in the table, since they run over groups as well as
            // subprogrammes. They are slipped in here, one line per group, before the loop goes on
            // to write IM-TechGroup itself.
            if (i == kVehIncludedBefore) {
                for (int g = 1; g <= kIMVehGroups; ++g) {
                    std::string fields = PadLeft(IntToText(g), 2);
                    for (int s = 1; s <= n; ++s) fields += PadLeft(LogicalToText(prog.subprog(s).group(g)), 3);
                    if (!line(lead + "IM-VehicleIncluded " + left_adjusted(fields))) return false;
                }
            }
            // One line per key, with the values of subprogrammes 1 to n side by side: frequencies
            // 1 and 2 in width 2 give " 1 2", written as "1 2" after the key.
            const SubKey& k = kSubKeys[i];
            std::string fields;
            for (int s = 1; s <= n; ++s)
                fields += PadLeft(sub_value_text(k, prog.subprog(s)), static_cast<std::size_t>(k.width));
            if (!line(lead + std::string(k.write_key) + " " + left_adjusted(fields))) return false;
        }
    }
    return line(std::string(indent) + "End-IM-Program");
}

}  // namespace zanto::scenario
