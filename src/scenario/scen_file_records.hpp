// Records and tokens of the scenario file: the one routine through which
// every block reader takes its records (cleaned, comment cut, upper-cased,
// split into a key and value tokens), the re-read of a line whose value keeps
// its letter case, the program-wide message text in which the block readers
// and writers compose their one message per block, and the header state of
// the file read last (its version and its metric switch).
#pragma once

#include "core/numeric.hpp"
#include "scenario/scen_file_keys.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zanto::scenario {

// A record holds at most this many characters: past them a line may hold
// only blanks or a comment (NextScenRec refuses any other text there).
inline constexpr std::size_t kScenRecordLength = 2048;
// Token slots of a record (the key and up to 98 values).
inline constexpr int kScenTokenSlots = 99;
// A word the reader converts or compares holds at most this many characters
// (a longer one is refused, never cut: ValuesFit).
inline constexpr std::size_t kScenTokenWidth = 32;
// The mark that starts a comment on a line of the scenario file (the rows of
// a data item's array among them).
inline constexpr char kScenComment = '!';
// The status NextScenRec gives `count` for a line it refuses.
inline constexpr int kScenRecordRefused = 22;
// The message text of the block readers and writers.
inline constexpr std::size_t kScenFileMsgLength = 2308;

// One record as NextScenRec delivers it, its words whole. The values are in
// slots 1..count; slot count + 1 holds a copy of the record's last word (the
// key itself when there are no values); later slots are blank (empty).
struct ScenTokens {
    std::string key;
    std::array<std::string, kScenTokenSlots> slots;
    int count = 0;

    // Slot i, 1-based; blank outside 1..99.
    const std::string& tok(int i) const noexcept;
};

// True when the token is one value as the number readers take it: it holds
// neither a comma nor a slash, at which the free-format readers end a value
// and leave the rest unread ("10,20,30" would read as 10).
bool IsOneValue(std::string_view token) noexcept;
// A value token read as one number: TextToInt and TextToReal, except that a
// token that is not one value (IsOneValue) is unreadable (the error value,
// else the readers' own sentinel), so no reader takes its first item alone.
int TokenToInt(std::string_view token, std::optional<int> error_value = std::nullopt,
               std::optional<int> blank_value = std::nullopt);
float TokenToReal(std::string_view token, std::optional<float> error_value = std::nullopt,
                  std::optional<float> blank_value = std::nullopt);

// The last line read, cleaned and upper-cased.
std::string& ScenFileRecord();
// The block readers' and writers' message; empty means no message.
std::string& ScenFileMsg();
// Version of the program that wrote the file read last; 0.0.0.0 when no
// valid header was read.
Version& ScenFileVersion();
// The metric switch of the file read last (header entry VQUNITS).
bool& VQUnitsFlag();

// Reads the next record of the channel into `rec`. Blank lines and lines that
// hold nothing but a comment are skipped. True when a record was delivered;
// false at end of file (count the negative status, nothing reported), after
// a read failure ("Read error" reported, count the positive status), or for
// a line that holds more than blanks or a comment past kScenRecordLength
// (count kScenRecordRefused, the refusal in ScenFileMsg for the block reader
// to report, with the line and the columns of the text there).
bool NextScenRec(int channel, ScenTokens& rec);

// Where a line holds more than blanks or a comment past kScenRecordLength:
// the first word that reaches past it (as written) and its columns, 1-based.
// A comment starts at the first `comment` mark ("!" in the scenario file,
// "#" in the user data files, whose lines have the same length).
struct TextPastRecord {
    std::string word;
    std::size_t first_column = 0;
    std::size_t last_column = 0;
};
std::optional<TextPastRecord> TextPastRecordLength(std::string line, char comment = kScenComment);

// The refusal's text ("Text past column 2048: WORD at columns A to B") and
// what a line may hold.
std::string TextPastRecordText(const TextPastRecord& past);
std::string TextPastRecordAllowed();

// True when each of the values first..last that the record holds is a word
// of at most kScenTokenWidth characters; otherwise false, with "KEY value
// WORD is longer than 32 characters" and what is allowed composed. A reader
// calls it for the values it converts or compares, so none is taken cut or
// in part; values it passes over (a note in square brackets, the words after
// those a key takes) may be longer.
bool ValuesFit(const ScenTokens& rec, int first, int last);

// The first out.size() values of the record, each one whole number, into
// `out`: false, with the refusal and `allowed` composed, for a value that is
// not one (none is taken in part) or a line with fewer values (whose next
// slot would repeat its last value); nothing is taken then.
bool WholeNumbers(const ScenTokens& rec, std::span<std::int32_t> out, std::string_view allowed);

// A line of the scenario file as NextScenRec takes it: cut to
// kScenRecordLength (past which it holds only blanks or a comment, or
// NextScenRec refuses it), control characters blanked, cut at its last "!"
// (twice), left-adjusted and upper-cased; "" for a line that holds no record.
std::string CleanScenRecord(std::string line);
// The value of a line with its letter case kept, as ReReadCaseKept gives it.
std::string CaseKeptValue(std::string line, std::size_t skip, std::size_t width);

// The value of the line read last with its letter case kept: the line is read
// again, cleaned, cut at its last "!", left-adjusted, its first `skip`
// characters dropped and the rest left-adjusted, without trailing blanks and
// cut to `width` characters.
std::string ReReadCaseKept(int channel, std::size_t skip, std::size_t width);

// Sets the message when it is still blank. With `allowed` (what the value
// may be: "allowed: 1997 to 2040", "valid: THC, TOG, VOC, CH4") the message
// is the text, without its trailing blanks, then "; " and `allowed`.
void ComposeMsg(std::string_view text, std::string_view allowed = {});
// "Error: Unexpected token = " + the key.
void ComposeUnexpected(const ScenTokens& rec);
// "Invalid " + key + " value " + the first value token, and what the value
// may be when `allowed` is given (as ComposeMsg).
void ComposeInvalid(const ScenTokens& rec, std::string_view allowed = {});
// The read-failure text of a failed NextScenRec on the channel.
void ComposeReadFailure(int count, int channel);
// Reports the message as an error under the routine when it is not blank,
// and blanks it. While a scenario file is read the error names the place:
// the message is followed by ScenFilePlace().
void ReportScenFileMsg(std::string_view routine);

// The scenario file being read, its name as given; "" when none is (set by
// the file reader for the time of a read).
std::string& ScenFileBeingRead();
// Where the reader of the scenario file stopped: ("a.inp", line 12), or
// ("a.inp", at its end, after line 12) when the read met the end of the
// file; "" when no scenario file is being read.
std::string ScenFilePlace();
// The text, without its trailing blanks, followed by a blank and
// ScenFilePlace(), without the file when the text names it already ("(line
// 12)"); the text alone when no scenario file is being read.
std::string AtScenFilePlace(std::string_view text);

// What a block reader makes of one record of its block.
enum class RecordUse { Accepted, Refused, Unknown };

// The loop of a block reader: reads records up to the block's closing key
// (scen_file_keys.hpp), handing every record of a key the block takes to
// `on_record`. True when the closing key was reached. A refused record ends
// the block (its message composed by the handler); a key the block does not
// take ends it with "Error: Unexpected token = " and the key; a failed read
// with the read-failure text.
template <class OnRecord>
bool ReadBlock(int channel, ScenBlock block, ScenTokens& rec, OnRecord on_record) {
    const std::string_view end_key = ScenFileBlock(block).end_key;
    while (true) {
        if (!NextScenRec(channel, rec)) {
            ComposeReadFailure(rec.count, channel);
            return false;
        }
        if (rec.key == end_key) return true;
        if (!IsScenFileKey(block, rec.key)) {
            ComposeUnexpected(rec);
            return false;
        }
        switch (on_record(rec)) {
        case RecordUse::Accepted: continue;
        case RecordUse::Refused: return false;
        case RecordUse::Unknown: ComposeUnexpected(rec); return false;
        }
    }
}

// Name tables of the scenario file; a name's code is its 1-based position.
std::span<const std::string_view> ScenMonthNames();       // "January".."December", "N/A", "N/A", "Annual"
std::span<const std::string_view> ScenVehicleCodes();     // "PC".."P5"
std::span<const std::string_view> ScenFuelNames();        // "Gasoline", "Diesel", "LPG"
std::span<const std::string_view> ScenPollutantNames();   // "THC".."CH4"
std::span<const std::string_view> ScenPMNames();          // "PM30", "PM10", "PM2.5"
std::span<const std::string_view> ScenBagNames();         // "FTP_Bag_1".."FTP_Composite"
std::span<const std::string_view> ScenCorrectionNames();  // "Uncorrected", "Corrected"
// The code of a name in a table (any case); 0 when not found.
int ScenNameCode(std::span<const std::string_view> table, std::string_view token);
// Area method 1..3 and area type 1..4 of a name; 0 when not found.
int ScenAreaMethodCode(std::string_view token);
int ScenAreaTypeCode(std::string_view token);
// Vehicle class of a code; a code not found that is "LHV" counts as class
// 14; 0 when unknown.
int ScenVehicleClassCode(std::string_view token);

// "valid: A, B, C": the names, each once, as a refused value's message
// lists them.
std::string ValidNames(std::span<const std::string_view> names);

// A token or key blank-padded to its full 32 characters, as messages quote it
// where more text follows.
std::string Pad32(std::string_view text);

}  // namespace zanto::scenario
