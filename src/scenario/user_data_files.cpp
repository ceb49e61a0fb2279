// Readers of the user data files: the line checks of each kind, the staging
// of accepted lines, their hand-over to the scenario once the whole file was
// read, and what the files of a scenario and those before it give it to run
// with.
#include "scenario/user_data_files.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/options.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"
#include "scenario/scen_file_records.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace zanto::scenario {

namespace {

constexpr std::size_t kUserLineLength = 2048;
constexpr std::size_t kFieldWidth = 512;

// The accepted lines of the file being read.
using Staging = UserFileLines;
Staging& staging() {
    static Staging s;
    return s;
}

constexpr std::string_view kRegimeNames[] = {"NORM$", "MODER$", "HIGH$", "VHIGH$", "SUPER$"};
constexpr std::string_view kPollutantNames[] = {"HC$",  "CO$", "NOx$", "Evap$", "SOx$", "PM$",
                                                "Pb$",  "TOG$", "VOC$", "CO2$", "CH4$"};
constexpr std::string_view kSurvClassNames[] = {
    "PCP$",  "TAXI$", "LGV3$", "LGV4$", "LGV6$", "HGV7$", "HGV8$", "PLB$",  "PV4$",  "PV5$", "NFB6$",
    "NFB7$", "NFB8$", "FBSD$", "FBDD$", "VQMC$", "VQP1$", "VQP2$", "VQP3$", "VQP4$", "VQP5$"};
constexpr std::string_view kSurvFuelNames[] = {"GAS$", "DSL$", "LPG$"};

// Reads the fields of one line one after the other.
class Fields {
public:
    explicit Fields(const std::string& line) : line_(line) {}
    std::string next() {
        if (pos_ > static_cast<int>(line_.size())) return {};
        return NextField(line_, pos_, kFieldWidth, ", ");
    }

private:
    const std::string& line_;
    int pos_ = 1;
};

int int_field(const std::string& f) { return TextToInt(f, std::nullopt, 0); }

// An index field: a name ending in "$" is looked up in the kind's names
// (0 when none matches); anything else is read as an integer.
int index_field(const std::string& f, std::span<const std::string_view> names) {
    if (f.find('$') == std::string::npos) return int_field(f);
    const std::string wanted(Trim(UpperCase(f)));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::string(Trim(UpperCase(names[i]))) == wanted) return static_cast<int>(i) + 1;
    return 0;
}

std::string trimmed(const std::string& s) { return std::string(TrimRight(s)); }

// The file being read and the number of its line in hand, and the notes on
// its accepted lines that are told once the whole file is taken (a file
// refused at a later line runs none of its lines, so nothing is said of
// them).
struct FileInHand {
    std::string file;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> notes;  // routine, text
};
FileInHand& file_in_hand() {
    static FileInHand f;
    return f;
}

// Tells a note on the line in hand, with its place as the messages name it
// (("surv.txt", line 2)), once the file is taken; a line checked outside a
// file's read is told at once.
void note_line(const char* routine, const std::string& text) {
    FileInHand& f = file_in_hand();
    if (f.file.empty()) {
        WarningMsg(routine, text);
        return;
    }
    f.notes.emplace_back(routine, text + " (" + QuotedName(f.file) + ", line " + IntToText(f.line) + ")");
}

// A survival rate is the cumulative share of a model year's vehicles still
// in use at an age, which cannot rise from one age to the next. A row that
// rises runs as written (the model year then gains vehicles as it ages,
// and the back-cast loses them); where a 0 comes before the rise, the model
// year ends at that 0 and the rates after it change nothing; under -VQ25 the
// row changes nothing at all. Equal rates are no rise. The first rise of the
// row is told, with the rates as written.
void note_survival_rise(const SurvLine& s, std::span<const std::string> texts, bool short_term) {
    int rise = 0;
    for (int age = 1; age < kSurvAges && rise == 0; ++age)
        if (s.rates[static_cast<std::size_t>(age)] > s.rates[static_cast<std::size_t>(age - 1)]) rise = age;
    if (rise == 0) return;
    int zero = -1;  // the first age of rate 0 before the rise
    for (int age = 0; age < rise && zero < 0; ++age)
        if (!(s.rates[static_cast<std::size_t>(age)] > 0.0f)) zero = age;
    const std::string_view cls = kSurvClassNames[static_cast<std::size_t>(s.veh - 1)];
    const std::string_view fuel_name = kSurvFuelNames[static_cast<std::size_t>(s.fuel - 1)];
    std::string text = std::string(short_term ? "Survival Rate in Surv ST Data File Rises With Age: "
                                              : "Survival Rate in Surv Data File Rises With Age: ") +
                       texts[static_cast<std::size_t>(rise)] + " at age " + IntToText(rise) + " after " +
                       texts[static_cast<std::size_t>(rise - 1)] + " at age " + IntToText(rise - 1) + " of class " +
                       IntToText(s.veh) + " (" + std::string(cls) + "), fuel " + IntToText(s.fuel) + " (" +
                       std::string(fuel_name) + "); ";
    if (OptionIsSet(OptionFlag::VQ25))  // the population takes the switch's own tables
        text += "the switch -VQ25 sets the survival tables, so the row changes nothing";
    else if (zero < 0)
        text += "run as given, though the share of a model year's vehicles still in use cannot rise with age";
    else if (zero == 0)  // the vehicles sold are made whatever the rate of age 0
        text += "its rate of 0 at age 0 leaves the model year its first year alone, so the rates after it change "
                "nothing";
    else
        text += "its rate of 0 at age " + IntToText(zero) +
                " ends the model year, so the rates after it change nothing";
    note_line(short_term ? "SurvST File" : "Surv File", text);
}

bool read_surv_line(const std::string& line, bool short_term) {
    const char* routine = short_term ? "SurvST File" : "Surv File";
    Fields fields(line);
    const int veh = index_field(fields.next(), kSurvClassNames);
    if (veh < 1 || veh > 21) {
        WarningMsg(routine, std::string(short_term ? "Vehicle Class in Surv ST Data File Beyond Bounds: "
                                                   : "Vehicle Class in Surv Data File Beyond Bounds: ") +
                                IntToText(veh));
        return false;
    }
    const int fuel = index_field(fields.next(), kSurvFuelNames);
    if (fuel < 1 || fuel > 3) {
        WarningMsg(routine, std::string(short_term ? "Fuel Index in SurvST Data File Beyond Bounds: "
                                                   : "Fuel Index in Surv Data File Beyond Bounds: ") +
                                IntToText(fuel));
        return false;
    }
    SurvLine s{veh, fuel, {}};
    std::array<std::string, kSurvAges> texts;  // the rates as written
    for (int age = 0; age < kSurvAges; ++age) {
        const std::string field = fields.next();
        const float v = TextToReal(field, kBadReal, kBadReal);
        if (v == kBadReal) {
            WarningMsg(routine, std::string(short_term ? "Invalid Survival Short-Term Rate: " : "Invalid Survival Rate: ") +
                                    trimmed(line) + "  at Field: " + IntToText(age));
            return false;
        }
        if (!IsSurvivalRate(v)) {
            const std::string_view cls = kSurvClassNames[static_cast<std::size_t>(veh - 1)];
            const std::string_view fuel_name = kSurvFuelNames[static_cast<std::size_t>(fuel - 1)];
            WarningMsg(routine, std::string(short_term ? "Survival Rate in Surv ST Data File Beyond Bounds: "
                                                       : "Survival Rate in Surv Data File Beyond Bounds: ") +
                                    std::string(Trim(field)) + " at age " + IntToText(age) + " of class " +
                                    IntToText(veh) + " (" + std::string(cls) + "), fuel " + IntToText(fuel) + " (" +
                                    std::string(fuel_name) +
                                    ") (allowed: 0 to 1, the share of the model year's vehicles still in use)");
            return false;
        }
        s.rates[static_cast<std::size_t>(age)] = v;
        texts[static_cast<std::size_t>(age)] = std::string(Trim(field));
    }
    note_survival_rise(s, texts, short_term);
    (short_term ? staging().surv_st : staging().surv).push_back(s);
    return true;
}

struct KindInfo {
    int unit;
    const char* routine;
    const char* info;
    const char* key;  // of the scenario file
};

KindInfo kind_info(UserFileKind kind) {
    switch (kind) {
    case UserFileKind::PopG: return {kPopGUnit, "PopG File", "User-specific Population Growth Rate File: ", "FILEPOPG"};
    case UserFileKind::RegG: return {kRegGUnit, "RegG File", "User-specific Regime Growth Rate File: ", "FILEREGG"};
    case UserFileKind::Surv: return {kSurvUnit, "Surv File", "User-specific Survival Rate File: ", "FILESURV"};
    case UserFileKind::SurvST:
        return {kSurvUnit, "SurvST File", "QMO-specific SHORT-TERM Survival Rate File: ", "FILESURVST"};
    }
    return {kPopGUnit, "PopG File", "", "FILEPOPG"};
}

bool check_line(UserFileKind kind, const std::string& line) {
    switch (kind) {
    case UserFileKind::PopG: return ReadPopGLine(line);
    case UserFileKind::RegG: return ReadRegGLine(line);
    case UserFileKind::Surv: return ReadSurvLine(line);
    case UserFileKind::SurvST: return ReadSurvSTLine(line);
    }
    return false;
}

// A line as the checks see it: the text before its first "#", control
// characters as blanks, left-adjusted, without trailing blanks.
std::string clean_line(std::string line) {
    if (line.size() > kUserLineLength) line.resize(kUserLineLength);  // only blanks or a comment past it
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    CtrlToBlank(line);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    line.erase(0, first);
    line.resize(TrimRight(line).size());
    return line;
}

bool is_absolute(std::string_view name) {
    if (!name.empty() && platform::is_path_separator(name.front())) return true;
    return platform::kDriveNames && name.size() >= 2 && name[1] == ':';
}

// The start-up folder's file of a relative name, as a message names it.
std::string in_startup_folder(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(name, ec);
    return ec ? name : p.lexically_normal().string();
}

// True for a folder that is the start-up folder itself ("./", say).
bool is_startup_folder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return false;
    const std::filesystem::path there = std::filesystem::absolute(folder, ec);
    if (ec) return false;
    return (there.lexically_normal() / "").string() == (here.lexically_normal() / "").string();
}

// The lines staged follow the scenario's lines of the kind (a second file
// of the kind in its block acts over the first, line by line, as the two
// would one scenario after the other); a refused file leaves it none.
template <class Line>
void take(std::vector<Line>& lines, std::vector<Line>* staged) {
    if (staged == nullptr) {
        lines.clear();
        return;
    }
    lines.insert(lines.end(), staged->begin(), staged->end());
}
void take_lines(UserFileKind kind, UserFileLines& lines, UserFileLines* staged) {
    switch (kind) {
    case UserFileKind::PopG: take(lines.popg, staged ? &staged->popg : nullptr); break;
    case UserFileKind::RegG: take(lines.regg, staged ? &staged->regg : nullptr); break;
    case UserFileKind::Surv: take(lines.surv, staged ? &staged->surv : nullptr); break;
    case UserFileKind::SurvST: take(lines.surv_st, staged ? &staged->surv_st : nullptr); break;
    }
}

// What a line replaces: its year and fuel, its regime, pollutant and group,
// or its class and fuel.
std::tuple<int, int, int> key_of(const PopGLine& l) { return {l.year, l.fuel, 0}; }
std::tuple<int, int, int> key_of(const RegGLine& l) { return {l.regime, l.pollutant, l.tg}; }
std::tuple<int, int, int> key_of(const SurvLine& l) { return {l.veh, l.fuel, 0}; }

// The lines of one kind in effect, by key, with the scenario each comes from.
template <class Line>
using InEffect = std::map<std::tuple<int, int, int>, std::pair<Line, const ScenRec*>>;

template <class Line>
void add_lines(InEffect<Line>& in_effect, const std::vector<Line>& lines, const ScenRec& from) {
    for (const Line& l : lines) in_effect.insert_or_assign(key_of(l), std::pair<Line, const ScenRec*>(l, &from));
}

// The scenarios of the list before the scenario, in order.
template <class Fn>
void for_each_before(const ScenarioList& list, const ScenRec& scen, Fn fn) {
    for (const ScenRec& s : list) {
        if (&s == &scen || s.scen_no >= scen.scen_no) break;
        fn(s);
    }
}

// The merge of the lines of one kind: the scenarios before, then its own.
template <class Line>
InEffect<Line> lines_in_effect(const ScenarioList& list, const ScenRec& scen, UserFileKind kind,
                               std::vector<Line> UserFileLines::*member, bool with_own) {
    InEffect<Line> in_effect;
    const int flag = static_cast<int>(kind);
    for_each_before(list, scen, [&](const ScenRec& s) {
        if (s.use_file(flag)) add_lines(in_effect, s.user_lines.*member, s);
    });
    if (with_own && scen.use_file(flag)) add_lines(in_effect, scen.user_lines.*member, scen);
    return in_effect;
}

template <class Line>
std::vector<Line> lines_of(const InEffect<Line>& in_effect) {
    std::vector<Line> out;
    out.reserve(in_effect.size());
    for (const auto& entry : in_effect) out.push_back(entry.second.first);
    return out;
}

template <class Line>
UserFileLeftover leftover(const ScenarioList& list, const ScenRec& scen, UserFileKind kind,
                          std::vector<Line> UserFileLines::*member) {
    UserFileLeftover left;
    if (!scen.use_file(static_cast<int>(kind))) return left;
    InEffect<Line> own;
    add_lines(own, scen.user_lines.*member, scen);
    std::vector<const ScenRec*> from;
    for (const auto& [key, entry] : lines_in_effect(list, scen, kind, member, false)) {
        if (own.contains(key)) continue;
        ++left.lines;
        if (std::find(from.begin(), from.end(), entry.second) == from.end()) from.push_back(entry.second);
    }
    std::sort(from.begin(), from.end(), [](const ScenRec* a, const ScenRec* b) { return a->scen_no < b->scen_no; });
    for (const ScenRec* s : from) {
        const std::string& name = UserFileOf(*s, kind);
        if (std::find(left.files.begin(), left.files.end(), name) == left.files.end()) left.files.push_back(name);
    }
    return left;
}

// The files of the kind whose lines are in effect in the scenario, each
// with the number of its lines there.
template <class Line>
void add_acting(std::vector<UserFileActing>& out, const ScenarioList& list, const ScenRec& scen, UserFileKind kind,
                std::vector<Line> UserFileLines::*member) {
    std::vector<std::pair<const ScenRec*, int>> from;
    for (const auto& line : lines_in_effect(list, scen, kind, member, true)) {
        const ScenRec* named_by = line.second.second;
        const auto at = std::find_if(from.begin(), from.end(), [&](const auto& f) { return f.first == named_by; });
        if (at == from.end())
            from.emplace_back(named_by, 1);
        else
            ++at->second;
    }
    std::sort(from.begin(), from.end(), [](const auto& a, const auto& b) { return a.first->scen_no < b.first->scen_no; });
    for (const auto& [s, lines] : from) out.push_back({kind, UserFileOf(*s, kind), s->scen_no, lines});
}

}  // namespace

UserFileLookup FindUserDataFile(std::string_view name, std::string_view scen_file, BatchOutputs outputs) {
    UserFileLookup look;
    look.path = std::string(TrimRight(name));
    const std::string folder = SplitPathDir(scen_file);
    if (!is_absolute(look.path) && !folder.empty() && !look.path.empty() && !is_startup_folder(folder)) {
        look.beside = folder + look.path;
        const bool there = KindOfFile(look.beside) != FileKind::Missing || IsDanglingLink(look.beside);
        const auto written_in = [&](std::span<const std::string> names) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& out) { return SameFileName(out, look.beside); });
        };
        // Another input file's report is passed over only for a file of the
        // name in the start-up folder: were it the user's file after all, the
        // check of names then keeps it from being replaced.
        look.beside_is_output =
            there && (written_in(outputs.own) ||
                      (written_in(outputs.others) && KindOfFile(look.path) != FileKind::Missing));
        if (there && !look.beside_is_output) {
            look.path = look.beside;
            look.found = true;
            return look;
        }
    }
    look.found = KindOfFile(look.path) != FileKind::Missing || IsDanglingLink(look.path);
    return look;
}

std::vector<ResolvedUserFile>& PinnedUserDataFiles() {
    static std::vector<ResolvedUserFile> pinned;
    return pinned;
}

bool ReadPopGLine(const std::string& line) {
    Fields fields(line);
    const int year = int_field(fields.next());
    if (year < 1969 || year > 2041) {
        WarningMsg("PopG File", "Calendar Year Value in PopG Data File Beyond Bounds: " + IntToText(year));
        return false;
    }
    const int fuel = int_field(fields.next());
    if (fuel < 1 || fuel > 3) {
        WarningMsg("PopG File", "Fuel Index in PopG Data File Beyond Bounds: " + IntToText(fuel));
        return false;
    }
    PopGLine l{year, fuel, {}};
    for (int c = 0; c < kPopGRates; ++c) {
        const std::string f = fields.next();
        const float v = TextToReal(f, kBadReal, 0.0f);
        if (!(v >= -1.0f && v <= 1.0f)) {
            WarningMsg("PopG File", "Invalid real value: " + f);
            return false;
        }
        l.rates[static_cast<std::size_t>(c)] = v;
    }
    staging().popg.push_back(l);
    return true;
}

bool ReadRegGLine(const std::string& line) {
    Fields fields(line);
    const int regime = index_field(fields.next(), kRegimeNames);
    if (regime < 1 || regime > 5) {
        WarningMsg("RegG File", "Regime Class in RegG Data File Beyond Bounds: " + IntToText(regime));
        return false;
    }
    const int pollutant = index_field(fields.next(), kPollutantNames);
    if (pollutant < 1 || pollutant > 11) {
        WarningMsg("RegG File", "Pollutant Index in RegG Data File Beyond Bounds: " + IntToText(pollutant));
        return false;
    }
    const int tg = int_field(fields.next());
    if (tg < 1 || tg > 330) {
        WarningMsg("RegG File", "Exhaust TG Index in RegG Data File Beyond Bounds: " + IntToText(tg));
        return false;
    }
    RegGLine l{regime, pollutant, tg, 0.0f, {}};
    l.bin_size = TextToReal(fields.next(), kBadReal, kBadReal);
    if (l.bin_size == kBadReal || !(l.bin_size > 0.0f)) {
        WarningMsg("RegG File", "Invalid odometer Bin Size: " + trimmed(line) + "  at Field: 4");
        return false;
    }
    for (int k = 0; k < kRegGValues; ++k) {
        const float v = TextToReal(fields.next(), kBadReal, kBadReal);
        if (v == kBadReal) {
            WarningMsg("RegG File",
                       "Invalid or Missing Regime Growth Rate: " + trimmed(line) + "  at Field: " + IntToText(k + 1));
            return false;
        }
        l.values[static_cast<std::size_t>(k)] = v;
    }
    staging().regg.push_back(l);
    return true;
}

bool IsSurvivalRate(float rate) noexcept { return rate >= 0.0f && rate <= 1.0f; }

bool ReadSurvLine(const std::string& line) { return read_surv_line(line, false); }
bool ReadSurvSTLine(const std::string& line) { return read_surv_line(line, true); }

const std::string& UserFileOf(const ScenRec& scen, UserFileKind kind) {
    switch (kind) {
    case UserFileKind::PopG: return scen.file_pop_g;
    case UserFileKind::RegG: return scen.file_reg_g;
    case UserFileKind::Surv: return scen.file_surv;
    case UserFileKind::SurvST: break;
    }
    return scen.file_surv_st;
}

std::string& UserFileOf(ScenRec& scen, UserFileKind kind) {
    return const_cast<std::string&>(UserFileOf(std::as_const(scen), kind));
}

bool ReadUserDataFile(UserFileKind kind, std::string_view name, ScenRec& scen) {
    const KindInfo info = kind_info(kind);
    const int flag = static_cast<int>(kind);
    UserFileOf(scen, kind) = std::string(TrimRight(name));
    UserFileLookup look;
    const auto& pinned = PinnedUserDataFiles();
    const auto pin = std::find_if(pinned.begin(), pinned.end(),
                                  [&](const ResolvedUserFile& f) { return f.given == TrimRight(name); });
    if (pin != pinned.end())
        look = pin->look;
    else
        look = FindUserDataFile(name, ScenFileBeingRead());
    const std::string& file = look.path;
    ChannelTable& ch = channels();
    ch.close(info.unit);
    staging().clear();
    FileInHand& in_hand = file_in_hand();
    in_hand = {file, 0, {}};

    int line_number = 0;  // of the line read last, blank and comment lines counted
    bool read_to_end = false;
    // Only a regular file of 8-bit text is read: a device or a FIFO may
    // never end, and a file saved as UTF-16 holds no line that reads.
    std::string not_readable = IsDanglingLink(file) ? "is a link to " + QuotedName(FileBehindName(file)) +
                                                          ", which is not there"
                                                    : NotRegularFileText(KindOfFile(file));
    if (not_readable.empty()) not_readable = NotTextFileText(file);
    const int open_status = not_readable.empty() ? ch.open(info.unit, file, OpenMode::Read) : EINVAL;
    if (!not_readable.empty()) {
        ComposeMsg(QuotedName(file) + " " + not_readable + "; not read.");
    } else if (open_status != 0) {
        std::string looked;
        if (!look.found && !is_absolute(file))
            looked = look.beside.empty()
                         ? " Looked for in the start-up folder (" + QuotedName(in_startup_folder(file)) + ")."
                         : " Looked for beside the scenario file (" + QuotedName(look.beside) +
                               (look.beside_is_output ? ", passed over: a file this run writes" : "") +
                               ") and in the start-up folder (" + QuotedName(in_startup_folder(file)) + ").";
        ComposeMsg(OpenErrText(open_status, file, "READ") + looked);
    } else {
        std::string raw;
        while (true) {
            const int status = ch.read_line(info.unit, raw);
            if (status < 0) {
                read_to_end = true;
                break;
            }
            ++line_number;
            if (status > 0) break;
            // A line's text past its length would be lost with the fields
            // it holds: the line is refused, as a field it does not take.
            if (const std::optional<TextPastRecord> past = TextPastRecordLength(raw, '#')) {
                WarningMsg(info.routine, TextPastRecordText(*past) + " (" + TextPastRecordAllowed() + ")");
                break;
            }
            const std::string line = clean_line(raw);
            if (line.empty()) continue;
            in_hand.line = line_number;
            if (!check_line(kind, line)) break;
        }
    }
    ch.close(info.unit);

    // The scenario keeps the lines of its files of the kind read to their
    // end.
    take_lines(kind, scen.user_lines, read_to_end ? &staging() : nullptr);
    if (read_to_end) {
        scen.use_file(flag) = true;
        InfoMsgConLog("INP", std::string(info.info) + file);
        for (const auto& [routine, text] : in_hand.notes) WarningMsg(routine, text);
    } else {
        // Where the file was refused: the number of its line (blank and
        // comment lines counted; 0 when it was not opened) and the file.
        WarningMsg(std::string(info.routine) + ": ",
                   "General Read Error at Line: " + IntToText(line_number) + " (" + QuotedName(file) + ")");
        ComposeMsg("Invalid " + std::string(info.key) + " value " + file + " (refused at its line " +
                   IntToText(line_number) + ")");
        scen.use_file(flag) = false;
    }
    staging().clear();
    in_hand = {};
    return read_to_end;
}

std::vector<ResolvedUserFile> ResolveUserDataFiles(std::string_view scen_file, BatchOutputs outputs) {
    static constexpr std::string_view kKeys[] = {"FILEPOPG", "FILEREGG", "FILESURV", "FILESURVST"};
    std::vector<ResolvedUserFile> files;
    ChannelTable& ch = channels();
    if (ch.is_open(kScenFileUnit) || ch.open(kScenFileUnit, Trim(scen_file), OpenMode::Read) != kStatusOk) return files;
    std::string raw;
    while (ch.read_line(kScenFileUnit, raw) == kStatusOk) {
        const std::vector<std::string> words = SplitWords(CleanScenRecord(raw), kScenTokenWidth);
        if (words.empty()) continue;
        for (std::string_view key : kKeys) {
            if (words[0] != key) continue;
            std::string given = CaseKeptValue(raw, key.size() + 1, kUserFileNameLength);
            if (given.empty() || std::any_of(files.begin(), files.end(),
                                             [&](const ResolvedUserFile& f) { return f.given == given; }))
                continue;
            UserFileLookup look = FindUserDataFile(given, scen_file, outputs);
            files.push_back({std::move(given), std::move(look)});
        }
    }
    ch.close(kScenFileUnit);
    return files;
}

UserFilesInEffect UserFilesFor(const ScenarioList& list, const ScenRec& scen) {
    UserFilesInEffect in_effect;
    UserFileLines& l = in_effect.lines;
    l.popg = lines_of(lines_in_effect(list, scen, UserFileKind::PopG, &UserFileLines::popg, true));
    l.regg = lines_of(lines_in_effect(list, scen, UserFileKind::RegG, &UserFileLines::regg, true));
    l.surv = lines_of(lines_in_effect(list, scen, UserFileKind::Surv, &UserFileLines::surv, true));
    l.surv_st = lines_of(lines_in_effect(list, scen, UserFileKind::SurvST, &UserFileLines::surv_st, true));
    constexpr int kRegGFlag = static_cast<int>(UserFileKind::RegG);
    in_effect.regime_growth = scen.use_file(kRegGFlag);
    for_each_before(list, scen, [&](const ScenRec& s) { in_effect.regime_growth |= s.use_file(kRegGFlag); });
    return in_effect;
}

UserFileLeftover UserFileLinesNotReplaced(const ScenarioList& list, const ScenRec& scen, UserFileKind kind) {
    switch (kind) {
    case UserFileKind::PopG: return leftover(list, scen, kind, &UserFileLines::popg);
    case UserFileKind::RegG: return leftover(list, scen, kind, &UserFileLines::regg);
    case UserFileKind::Surv: return leftover(list, scen, kind, &UserFileLines::surv);
    case UserFileKind::SurvST: return leftover(list, scen, kind, &UserFileLines::surv_st);
    }
    return {};
}

std::vector<UserFileActing> UserFilesActingIn(const ScenarioList& list, const ScenRec& scen) {
    std::vector<UserFileActing> acting;
    add_acting(acting, list, scen, UserFileKind::PopG, &UserFileLines::popg);
    add_acting(acting, list, scen, UserFileKind::RegG, &UserFileLines::regg);
    add_acting(acting, list, scen, UserFileKind::Surv, &UserFileLines::surv);
    add_acting(acting, list, scen, UserFileKind::SurvST, &UserFileLines::surv_st);
    return acting;
}

std::string_view UserFileReadText(UserFileKind kind) { return kind_info(kind).info; }

}  // namespace zanto::scenario
