// Records and tokens of the scenario file, the case-keeping re-read and the
// shared message text of the block readers.
#include "scenario/scen_file_records.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "core/name_tables.hpp"
#include "core/output_names.hpp"
#include "scenario/areas.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// tok hands this out by reference for an index outside the slots, so it has to outlive every call
// and stay empty.
const std::string kBlankToken;

// Control characters to blanks, then the text before its last "!" (nothing
// when the "!" stands in column 1).
void clean_and_cut(std::string& text) {
    CtrlToBlank(text);
    CutAtLastMark(text, kScenComment);
}

// Strips blanks from both ends. A text of blanks alone becomes empty, which lets the callers test
// for that with empty().
void left_adjust(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        text.clear();
    else
        text.erase(0, first);
    text.resize(TrimRight(text).size());
}

}  // namespace

// An empty result means that the line holds no record, and NextScenRec then reads on. With two
// marks, "KEY 1 ! old ! note" is cut first to "KEY 1 ! old " and then to "KEY 1 ", which leaves
// "KEY 1".
std::string CleanScenRecord(std::string line) {
    if (line.size() > kScenRecordLength) line.resize(kScenRecordLength);
    // A line that is blank once its comment is cut (twice: the first cut of
    // the accepted text and the second below) holds no record.
    clean_and_cut(line);
    if (IsBlank(line)) return {};
    clean_and_cut(line);
    if (IsBlank(line)) return {};
    left_adjust(line);
    // The whole record is upper-cased (a to z only), however long it is.
    for (char& c : line)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return line;
}

// Takes the value from a raw line without upper-casing it. The skip counts from the first nonblank
// character, so "  TITLE  My Run" with skip 5 gives "My Run"; a skip at or past the end of the
// text gives an empty value.
std::string CaseKeptValue(std::string line, std::size_t skip, std::size_t width) {
    if (line.size() > kScenRecordLength) line.resize(kScenRecordLength);
    clean_and_cut(line);
    left_adjust(line);
    std::string value = skip < line.size() ? line.substr(skip) : std::string();
    left_adjust(value);
    if (value.size() > width) value.resize(width);
    // The cut to width can end on a blank: "My Run" at width 3 is "My " and has to be trimmed
    // again.
    value.resize(TrimRight(value).size());
    return value;
}

// Index 1 is the first word after the key, stored in slot 0. An index out of range gives an empty
// token instead of reading outside the array.
const std::string& ScenTokens::tok(int i) const noexcept {
    if (i < 1 || i > kScenTokenSlots) return kBlankToken;
    return slots[static_cast<std::size_t>(i - 1)];
}

bool IsOneValue(std::string_view token) noexcept { return token.find_first_of(",/") == std::string_view::npos; }

// A token with a comma or a slash, such as "20,30", is answered with the error value, or kBadInt
// when none is given, before TextToInt sees it. WholeNumbers recognises a bad value by that
// kBadInt.
int TokenToInt(std::string_view token, std::optional<int> error_value, std::optional<int> blank_value) {
    if (!IsOneValue(token)) return error_value ? *error_value : kBadInt;
    return TextToInt(token, error_value, blank_value);
}

float TokenToReal(std::string_view token, std::optional<float> error_value, std::optional<float> blank_value) {
    if (!IsOneValue(token)) return error_value ? *error_value : kBadReal;
    return TextToReal(token, error_value, blank_value);
}

// Holds the cleaned, upper-cased record after NextScenRec, but the raw line after ReReadCaseKept.
// It is empty after a failed read.
std::string& ScenFileRecord() {
    static std::string record;
    return record;
}

std::string& ScenFileMsg() {
    static std::string msg;
    return msg;
}

Version& ScenFileVersion() {
    static Version v{0, 0, 0, 0};
    return v;
}

bool& VQUnitsFlag() {
    static bool flag = false;
    return flag;
}

namespace {
// The last read of a record on the scenario file met its end.
bool& read_met_end() {
    // NextScenRec clears this before each record and sets it on a negative status. ScenFilePlace
    // reads it to choose between "line n" and "at its end, after line n".
    static bool ended = false;
    return ended;
}

// A word as a message quotes it: at most a token's width, "..." after a cut.
std::string quoted_word(std::string_view word) {
    if (word.size() <= kScenTokenWidth) return std::string(word);
    return std::string(word.substr(0, kScenTokenWidth)) + "...";
}

// The refusal of a line that holds text past the record's length. It
// replaces whatever the message held: the line ends the block's reading.
void compose_past_record(const TextPastRecord& past) {
    // ComposeMsg keeps a message that is already there, so without this clearing the refusal could
    // be lost behind an earlier text.
    ScenFileMsg().clear();
    ComposeMsg(TextPastRecordText(past), TextPastRecordAllowed());
}
}  // namespace

std::string TextPastRecordText(const TextPastRecord& past) {
    const std::string columns = past.first_column == past.last_column
                                    ? " at column " + IntToText(static_cast<int>(past.first_column))
                                    : " at columns " + IntToText(static_cast<int>(past.first_column)) + " to " +
                                          IntToText(static_cast<int>(past.last_column));
    return "Text past column " + IntToText(static_cast<int>(kScenRecordLength)) + ": " + quoted_word(past.word) +
           columns;
}

std::string TextPastRecordAllowed() {
    return "allowed: at most " + IntToText(static_cast<int>(kScenRecordLength)) +
           " characters a line, past them only blanks or a comment";
}

// Gives the first word that reaches past the record's length, with its columns counted from 1, or
// nothing when only blanks or a comment stand there.
std::optional<TextPastRecord> TextPastRecordLength(std::string line, char comment) {
    if (line.size() <= kScenRecordLength) return std::nullopt;
    CtrlToBlank(line);
    // A comment mark within the record makes the rest of the line a comment.
    const std::size_t mark = line.find(comment);
    // With no mark at all, find gives npos, which is larger than the record length, so the check
    // goes on. A mark in the first column past the record also passes here, but the search below
    // then stops at the mark itself and reports nothing.
    if (mark < kScenRecordLength) return std::nullopt;
    const std::size_t end = mark == std::string::npos ? line.size() : mark;
    const std::size_t at = line.find_first_not_of(' ', kScenRecordLength);
    if (at == std::string::npos || at >= end) return std::nullopt;
    // The word may begin inside the record, so both ends are sought and it is quoted whole. For a
    // record length L, a word at indexes L-2 to L+1 is reported as columns L-1 to L+2.
    std::size_t first = at;
    while (first > 0 && line[first - 1] != ' ') --first;
    std::size_t last = at;
    while (last + 1 < end && line[last + 1] != ' ') ++last;
    return TextPastRecord{line.substr(first, last - first + 1), first + 1, last + 1};
}

// Checks just the values the record holds: the range is clamped to 1 and rec.count, so a missing
// value passes here and the caller has to check the count itself.
bool ValuesFit(const ScenTokens& rec, int first, int last) {
    for (int i = std::max(first, 1); i <= std::min(last, rec.count); ++i) {
        const std::string& t = rec.tok(i);
        if (t.size() <= kScenTokenWidth) continue;
        ComposeMsg(std::string(TrimRight(rec.key)) + " value " + t + " is longer than " +
                       IntToText(static_cast<int>(kScenTokenWidth)) + " characters",
                   "allowed: at most " + IntToText(static_cast<int>(kScenTokenWidth)) + " characters a value");
        return false;
    }
    return true;
}

// Writes to out only after every check has passed, so a refusal leaves the caller's numbers as
// they were. The message for the refusal is composed here.
bool WholeNumbers(const ScenTokens& rec, std::span<std::int32_t> out, std::string_view allowed) {
    const int n = static_cast<int>(out.size());
    if (!ValuesFit(rec, 1, n)) return false;
    for (int i = 1; i <= std::min(n, rec.count); ++i)
        if (TokenToInt(rec.tok(i)) == kBadInt) {
            ComposeMsg("Invalid " + rec.key + " value " + rec.tok(i), allowed);
            return false;
        }
    // The count has to be tested because NextScenRec repeats the last word in the slot after it.
    // "KEY 5 2020" has count 2, yet tok(3) is "2020" again and would pass as a third number.
    if (rec.count < n) {
        std::string given;
        for (int i = 1; i <= rec.count; ++i) given += (i > 1 ? " " : "") + rec.tok(i);
        ComposeMsg(rec.key + " holds " + IntToText(rec.count) + (rec.count == 1 ? " value" : " values") +
                       (given.empty() ? "" : " (" + given + ")") + ", not " + IntToText(n),
                   allowed);
        return false;
    }
    for (int i = 1; i <= n; ++i) out[static_cast<std::size_t>(i - 1)] = TokenToInt(rec.tok(i));
    return true;
}

// On false, rec.count tells why: negative at the end of the file, positive for a read error,
// kScenRecordRefused for text past the record. Read_Scenario_File takes a negative count after a
// scenario as a good end, so the refusal code must not be negative.
bool NextScenRec(int channel, ScenTokens& rec) {
    std::string& line = ScenFileRecord();
    line.clear();
    read_met_end() = false;
    // A line that is blank once its comment is cut (twice: the first cut of
    // the accepted text and the second below) is passed over like a blank
    // line.
    while (true) {
        const int status = channels().read_line(channel, line);
        if (status < 0) {
            line.clear();
            rec.count = status;
            read_met_end() = true;
            return false;
        }
        if (status > 0) {
            line.clear();
            ErrorMsg("NextScenRec", AtScenFilePlace("Read error"));
            rec.count = status;
            return false;
        }
        // Text past the record's length is refused, never cut off.
        if (const std::optional<TextPastRecord> past = TextPastRecordLength(line)) {
            line.clear();
            compose_past_record(*past);
            rec.count = kScenRecordRefused;
            return false;
        }
        line = CleanScenRecord(std::move(line));
        if (!line.empty()) break;
    }

    // The words whole (a reader refuses a longer one it would take, ValuesFit);
    // words beyond the 99 slots are dropped.
    std::vector<std::string> words = SplitWords(line, kScenRecordLength);
    if (words.size() > static_cast<std::size_t>(kScenTokenSlots)) words.resize(kScenTokenSlots);
    const int n = static_cast<int>(words.size());
    // The loop above ends only on a line that is not blank, so there is at least one word.
    rec.key = words[0];
    // Slots past the words are cleared so that nothing of the previous record stays. The slot just
    // after the last value repeats the last word: for a key standing alone, count is 0 and tok(1)
    // is the key itself.
    for (int i = 1; i <= kScenTokenSlots; ++i) {
        std::string& slot = rec.slots[static_cast<std::size_t>(i - 1)];
        if (i < n)
            slot = words[static_cast<std::size_t>(i)];
        else if (i == n)
            slot = words[static_cast<std::size_t>(n - 1)];
        else
            slot.clear();
    }
    rec.count = n - 1;
    return true;
}

// Steps back one record and reads it again, so it must be called before anything else is read from
// the channel. Afterwards the channel stands behind the same record as before.
std::string ReReadCaseKept(int channel, std::size_t skip, std::size_t width) {
    std::string& line = ScenFileRecord();
    channels().backspace(channel);
    line.clear();
    channels().read_line(channel, line);
    return CaseKeptValue(line, skip, width);
}

// The first message wins. A reader can therefore call ComposeInvalid after any refusal, and a more
// exact reason composed earlier stays.
void ComposeMsg(std::string_view text, std::string_view allowed) {
    std::string& msg = ScenFileMsg();
    if (!IsBlank(msg)) return;
    std::string full(allowed.empty() ? text : TrimRight(text));
    if (!allowed.empty()) full.append("; ").append(allowed);
    msg.assign(full.substr(0, std::min(full.size(), kScenFileMsgLength)));
}

void ComposeUnexpected(const ScenTokens& rec) { ComposeMsg("Error: Unexpected token = " + Pad32(rec.key)); }

void ComposeInvalid(const ScenTokens& rec, std::string_view allowed) {
    ComposeMsg("Invalid " + std::string(TrimRight(rec.key)) + " value " + rec.tok(1), allowed);
}

void ComposeReadFailure(int count, int channel) {
    if (count < 0) read_met_end() = true;
    ComposeMsg(ReadErrText(count, channel));
}

// Clearing the text here keeps an error from being reported twice: once a block reader has
// reported it, the closing call in Read_Scenario_File finds a blank message and says nothing.
void ReportScenFileMsg(std::string_view routine) {
    std::string& msg = ScenFileMsg();
    if (!IsBlank(msg)) ErrorMsg(routine, AtScenFilePlace(msg));
    msg.clear();
}

// Set for the length of one Read_Scenario_File call. While it is empty, messages carry no file or
// line.
std::string& ScenFileBeingRead() {
    static std::string name;
    return name;
}

// The line number is the channel's at the moment of the call, so the place has to be composed
// before more is read.
std::string ScenFilePlace() {
    const std::string& file = ScenFileBeingRead();
    if (file.empty()) return {};
    const std::string line = IntToText(channels().line_number(kScenFileUnit));
    return "(" + QuotedName(file) + (read_met_end() ? ", at its end, after line " + line : ", line " + line) + ")";
}

std::string AtScenFilePlace(std::string_view text) {
    const std::string& file = ScenFileBeingRead();
    if (file.empty()) return std::string(text);
    std::string place = ScenFilePlace();
    // A text that names the file already (a read failure) takes the line alone.
    if (text.find(QuotedName(file)) != std::string_view::npos) place.erase(1, QuotedName(file).size() + 2);
    return std::string(TrimRight(text)) + " " + place;
}

namespace {
// An entry's code comes from looking it up in its table, so reordering these tables changes the
// codes the readers get.
constexpr std::string_view kFuels[] = {"Gasoline", "Diesel", "LPG"};
constexpr std::string_view kPM[] = {"PM30", "PM10", "PM2.5"};
constexpr std::string_view kBags[] = {"FTP_Bag_1", "FTP_Bag_2", "FTP_Bag_3",
                                      "UC_Bag_1",  "UC_Bag_2",  "FTP_Composite"};
constexpr std::string_view kCorrections[] = {"Uncorrected", "Corrected"};
}  // namespace

std::span<const std::string_view> ScenMonthNames() { return zanto::SeasonNames(); }
// first() requires the code table to hold at least kClassRows entries.
std::span<const std::string_view> ScenVehicleCodes() { return zanto::VehClassCodes().first(zanto::kClassRows); }
std::span<const std::string_view> ScenFuelNames() { return kFuels; }
std::span<const std::string_view> ScenPollutantNames() { return zanto::PollutantShortNames(); }
std::span<const std::string_view> ScenPMNames() { return kPM; }
std::span<const std::string_view> ScenBagNames() { return kBags; }
std::span<const std::string_view> ScenCorrectionNames() { return kCorrections; }

int ScenNameCode(std::span<const std::string_view> table, std::string_view token) {
    return FindInList(table, token);
}

// Tries each code from the first to the last constant, which must stay consecutive. 0 means no
// match and cannot serve as a method code.
int ScenAreaMethodCode(std::string_view token) {
    for (int m = kAreaMethodByArea; m <= kAreaMethodOneCounty; ++m)
        if (SameTextNoCase(AreaMethodName(m), token)) return m;
    return 0;
}

int ScenAreaTypeCode(std::string_view token) {
    for (int t = kAreaTypeState; t <= kAreaTypeCounty; ++t)
        if (SameTextNoCase(AreaTypeName(t), token)) return t;
    return 0;
}

// LHV is tried only when the table has no match, so a table entry always comes first.
int ScenVehicleClassCode(std::string_view token) {
    const int code = ScenNameCode(ScenVehicleCodes(), token);
    if (code == 0 && SameTextNoCase(token, "LHV")) return 14;
    return code;
}

// Empty and repeated names are left out and the table's order is kept: "A", "", "A", "B" gives
// "valid: A, B".
std::string ValidNames(std::span<const std::string_view> names) {
    std::vector<std::string_view> seen;
    std::string text = "valid: ";
    for (std::string_view n : names) {
        if (n.empty() || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        if (!seen.empty()) text += ", ";
        text += n;
        seen.push_back(n);
    }
    return text;
}

std::string Pad32(std::string_view text) { return PadRight(text, kScenTokenWidth); }

}  // namespace zanto::scenario
