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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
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

// ---- The direct field writers of ReportLine and the edits ----
namespace edit_detail {
// Fields up to this width take the direct paths.
inline constexpr int kFastWidth = 64;
// The writers below store up to this many characters past the field's end
// (scratch the caller owns and writes over next).
inline constexpr std::size_t kFieldSlack = 24;
// Fw.d of a finite single-precision value with at most 7 decimals below
// 1.0E7 into exactly `width` (1..kFastWidth) characters at dst; false for
// any other value or layout and for a text wider than the field, which the
// general edit then takes.
bool PutFloatF(char* dst, double v, int width, int decimals) noexcept;
// Iw into exactly `width` (>= 1) characters at dst; false (asterisks) when
// it does not fit.
bool PutI(char* dst, long long v, int width) noexcept;
}  // namespace edit_detail

// ---- Writing records ----
// Writes one record as it stands (checked).
void WriteRecord(int unit, std::string_view record, std::string_view routine);
// Writes a record of `width` copies of `mark` (nothing when width is 0).
void WriteRule(int unit, std::size_t width, char mark, std::string_view routine);

// One record of a report file, built field by field. The builder keeps its
// buffer from one record to the next, so a writer that reuses one builder
// allocates nothing per record once the buffer has grown; each field is put
// straight into it, and the record goes out with its line end in one write.
class ReportLine {
public:
    ReportLine(int unit, std::string_view routine) : unit_(unit), routine_(routine) {}

    // A text as it stands.
    ReportLine& text(std::string_view s) {
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
        return *this;
    }
    // A text blank-padded or cut to exactly `width` columns (Aw).
    ReportLine& text(std::string_view s, std::size_t width);
    // A text right-justified in exactly `width` columns (Aw): a shorter text
    // gets leading blanks, a longer one keeps its leftmost `width`.
    ReportLine& a(std::string_view s, std::size_t width);
    // `count` blanks (nX).
    ReportLine& blanks(std::size_t count) {
        if (count > 0) std::memset(room(count), ' ', count);
        return *this;
    }
    ReportLine& ch(char c) {
        *room(1) = c;
        return *this;
    }
    // Iw, Fw.d and 1PEw.d of the value, named `field` in the messages.
    ReportLine& i(long long value, int width, std::string_view field) {
        if (width >= 1 && width <= edit_detail::kFastWidth) [[likely]] {
            const bool fits = edit_detail::PutI(field_room(width), value, width);
            size_ += static_cast<std::size_t>(width);
            if (fits) [[likely]]
                return *this;
            size_ -= static_cast<std::size_t>(width);
        }
        return i_edited(value, width, field);
    }
    ReportLine& f(double value, int width, int decimals, std::string_view field) {
        if (std::isfinite(value) && width >= 1 && width <= edit_detail::kFastWidth) [[likely]] {
            if (edit_detail::PutFloatF(field_room(width), value, width, decimals)) [[likely]] {
                size_ += static_cast<std::size_t>(width);
                return *this;
            }
        }
        return f_edited(value, width, decimals, field);
    }
    // Fw.d of each of n values, each followed by `separator` (which may be
    // empty): the same text as f() and text() value by value.
    ReportLine& fields(const float* values, std::size_t n, int width, int decimals, std::string_view separator,
                       std::string_view field);
    ReportLine& e(double value, int width, int decimals, std::string_view field);
    // The F or the E edit of the same value, as a writer's option chooses.
    ReportLine& num(bool exponent, double value, int width, int decimals, std::string_view field);
    // Drops the trailing blanks of the record built so far.
    ReportLine& trim_right();

    // The record built so far.
    std::string_view str() const noexcept { return {line_.data() + start_, size_ - start_}; }
    std::size_t size() const noexcept { return size_ - start_; }
    bool empty() const noexcept { return size_ == start_; }
    int unit() const noexcept { return unit_; }
    // Starts a new record without writing.
    void clear() noexcept { size_ = start_; }
    // Writes the record (checked) and starts a new one.
    void write();

    // For a writer that writes many records to its file in one call, and
    // nothing else to that file meanwhile: from begin_batch() on, write()
    // keeps each record (with its line end) behind the ones before, and they
    // go out together in one checked write per few dozen kilobytes and at
    // end_batch(). A batch begun again drops what an earlier one left (a call
    // stopped half-way).
    void begin_batch() noexcept {
        start_ = size_ = 0;
        batching_ = true;
    }
    void end_batch();
    // Puts out the records kept so far (before a write of the file by other
    // means); the batch goes on.
    void flush() { flush_batch(); }

private:
    // Room for `count` more characters at the end of the record, which they
    // then belong to: the caller puts all of them.
    char* room(std::size_t count) {
        if (line_.size() - size_ < count) [[unlikely]]
            grow(count);
        char* at = line_.data() + size_;
        size_ += count;
        return at;
    }
    // Where a field of `width` characters goes, with the slack the direct
    // writers may store into past it; the caller then counts the width in.
    char* field_room(int width) {
        const std::size_t need = static_cast<std::size_t>(width) + edit_detail::kFieldSlack;
        if (line_.size() - size_ < need) [[unlikely]]
            grow(need);
        return line_.data() + size_;
    }
    void grow(std::size_t count);
    // The fields the direct paths do not serve (and the overflow warning).
    ReportLine& i_edited(long long value, int width, std::string_view field);
    ReportLine& f_edited(double value, int width, int decimals, std::string_view field);
    // A finite value's field edited into a text first by `edit` (false when
    // it overflowed, which the warning then notes).
    using Edit = bool (*)(std::string& out, double value, int width, int decimals);
    ReportLine& edited(Edit edit, double value, int width, int decimals, std::string_view field);

    // Puts out the records kept, the record being built moved to the front.
    void flush_batch();
    static constexpr std::size_t kBatch = 32768;

    int unit_;
    std::string routine_;
    std::string line_;        // the records kept, then the record being built up to size_
    std::size_t size_ = 0;
    std::size_t start_ = 0;   // where the record being built begins
    bool batching_ = false;
    std::string scratch_;     // the text of an edited field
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
    BinaryRecord& chars(std::string_view s) {
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
        return *this;
    }
    BinaryRecord& i32(std::int32_t v) {
        put32(static_cast<std::uint32_t>(v));
        return *this;
    }
    // n single-precision values in a row, each refused when not finite.
    BinaryRecord& f32s(const float* v, std::size_t n, std::string_view field) {
        for (std::size_t i = 0; i < n; ++i) RequireFinite(unit_, v[i], field, routine_);
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(room(4 * n), v, 4 * n);
        return *this;
    }

    // The payload built so far (without the frame).
    std::string_view payload() const noexcept {
        return {record_.data() + start_ + kCount, size_ - start_ - kCount};
    }
    void clear() noexcept { size_ = start_ + kCount; }
    // Writes the framed record (checked, one write) and starts a new one.
    void write();
    // Records kept and written together, as ReportLine's batch.
    void begin_batch() noexcept {
        start_ = 0;
        size_ = kCount;
        batching_ = true;
    }
    void end_batch();

private:
    static constexpr std::size_t kCount = 4;  // the byte count before the payload
    static constexpr std::size_t kBatch = 32768;
    void flush_batch();
    char* room(std::size_t count) {
        if (record_.size() - size_ < count) [[unlikely]]
            record_.resize(2 * record_.size() + count);
        char* at = record_.data() + size_;
        size_ += count;
        return at;
    }
    // Four bytes, the lowest first: the value's own bytes on this byte
    // order.
    void put32(std::uint32_t v) {
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(room(4), &v, 4);
    }

    int unit_;
    std::string routine_;
    // The records kept, then the one being built: its count, then its
    // payload from start_ + kCount up to size_.
    std::string record_ = std::string(64, '\0');
    std::size_t size_ = kCount;
    std::size_t start_ = 0;
    bool batching_ = false;
};

}  // namespace zanto::reports
