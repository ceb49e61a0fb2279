// Report output shared by every report writer: the fixed-width number edits
// and the record builder that writes through the checked write path
// (core/checked_output.hpp).
//
// The edits (value right-aligned in exactly `width` columns):
//   EditI  Iw     an integer: "   42", "  -7".
//   EditF  Fw.d   fixed notation with d decimals: "  12.35000"; with d = 0 a
//                 whole number ending in its point ("   12."); a leading "0"
//                 before the point is left out only when the field has no
//                 room for it (F4.3 of 0.5 is ".500").
//   EditE  1PEw.d one digit before the point, d after it, "E", the
//                 exponent's sign and two digits: "  1.2345678E+03".
// Rounding works on the exact value of the number; a value exactly half-way
// rounds away from zero (F4.1 of 0.25 is " 0.3"). A value that rounds to
// zero is written without a minus sign ("0.00", never "-0.00"). A value too
// wide for its field fills the field with "*".
//
// ReportLine builds one record field by field and writes it with
// CheckedWriteLine, so a failed write fails the input file. Its number
// fields carry the name of the field, for two rulings of every report file:
// - A value too wide for its field is written as asterisks; the first such
//   value in a file gives one quiet warning naming the file and the field
//   (once per file of each input file: ResetReportWarnings at its start).
// - A value that is not finite (NaN, infinity) is never written: it is an
//   error naming the file and the field, and the input file fails as for a
//   failed write (FailInputFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <string>
#include <string_view>

namespace zanto::reports {

// ---- The edits (no state, no message) ----
// `overflow`, when given, is set to whether the field holds asterisks. A
// width below 1 gives an empty text. A non-finite value gives asterisks
// (writers never pass one: ReportLine refuses it first).
std::string EditI(long long value, int width, bool* overflow = nullptr);
std::string EditF(double value, int width, int decimals, bool* overflow = nullptr);
std::string EditE(double value, int width, int decimals, bool* overflow = nullptr);

// ---- The two rulings, for writers that build a field themselves ----
// The file name the messages give for a channel: the name of the file open on
// it, else the name a first write would open ("fort.<unit>").
std::string UnitFileName(int unit);
// Fails the input file when the value is not finite (error naming the file
// and the field under the routine).
[[noreturn]] void FailNotFinite(int unit, double value, std::string_view field, std::string_view routine);
inline void RequireFinite(int unit, double value, std::string_view field, std::string_view routine) {
    if (!std::isfinite(value)) [[unlikely]]
        FailNotFinite(unit, value, field, routine);
}
// Records that a value of the field was written as asterisks: the first time
// for the file open on the channel, a quiet warning naming the file and the
// field.
void NoteOverflow(int unit, std::string_view field, std::string_view routine);
// True the first time the key is seen for the file open on the channel since
// the last ResetReportWarnings: for messages a writer gives once per file
// (an invalid code, say) rather than once per record.
bool FirstInFile(int unit, std::string_view key);
// Forgets which files have had their overflow warning and their once-per-file
// notes; the run calls it at the start of every input file.
void ResetReportWarnings();

// ---- Writing records ----
// Writes one record as it stands (checked).
void WriteRecord(int unit, std::string_view record, std::string_view routine);
// Writes a record of `width` copies of `mark` (nothing when width is 0).
void WriteRule(int unit, std::size_t width, char mark, std::string_view routine);

// One record of a report file, built field by field. The builder keeps its
// buffer from one record to the next, so a writer that reuses one builder
// allocates nothing per record once the buffer has grown.
class ReportLine {
public:
    ReportLine(int unit, std::string_view routine) : unit_(unit), routine_(routine) {}

    // A text as it stands.
    ReportLine& text(std::string_view s);
    // A text blank-padded or cut to exactly `width` columns (Aw).
    ReportLine& text(std::string_view s, std::size_t width);
    // A text right-justified in exactly `width` columns (Aw): a shorter text
    // gets leading blanks, a longer one keeps its leftmost `width`.
    ReportLine& a(std::string_view s, std::size_t width);
    // `count` blanks (nX).
    ReportLine& blanks(std::size_t count);
    ReportLine& ch(char c);
    // Iw, Fw.d and 1PEw.d of the value, named `field` in the messages.
    ReportLine& i(long long value, int width, std::string_view field);
    ReportLine& f(double value, int width, int decimals, std::string_view field);
    ReportLine& e(double value, int width, int decimals, std::string_view field);
    // The F or the E edit of the same value, as a writer's option chooses.
    ReportLine& num(bool exponent, double value, int width, int decimals, std::string_view field);
    // Drops the trailing blanks of the record built so far.
    ReportLine& trim_right();

    const std::string& str() const noexcept { return line_; }
    std::size_t size() const noexcept { return line_.size(); }
    bool empty() const noexcept { return line_.empty(); }
    int unit() const noexcept { return unit_; }
    // Starts a new record without writing.
    void clear() noexcept { line_.clear(); }
    // Writes the record (checked) and starts a new one.
    void write();

private:
    ReportLine& edited(std::string_view text, bool overflow, std::string_view field);

    int unit_;
    std::string routine_;
    std::string line_;
};

// One framed binary record: a 4-byte little-endian signed byte count, the
// payload, and the count again. Payload fields are single bytes for
// characters, 4-byte little-endian two's complement integers and 4-byte
// little-endian IEEE single-precision reals. The builder keeps its buffer
// from one record to the next. A real that is not finite is never written
// (the input file fails, as for the text records).
class BinaryRecord {
public:
    BinaryRecord(int unit, std::string_view routine) : unit_(unit), routine_(routine) {}

    // The characters as they stand.
    BinaryRecord& chars(std::string_view s);
    BinaryRecord& i32(std::int32_t v);
    BinaryRecord& f32(float v, std::string_view field);

    // The payload built so far (without the frame).
    const std::string& payload() const noexcept { return payload_; }
    void clear() noexcept { payload_.clear(); }
    // Writes the framed record (checked, one write) and starts a new one.
    void write();

private:
    int unit_;
    std::string routine_;
    std::string payload_;
    std::string framed_;
};

}  // namespace zanto::reports
