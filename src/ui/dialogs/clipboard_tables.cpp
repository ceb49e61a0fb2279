// Clipboard transfer of tables.
#include "ui/dialogs/clipboard_tables.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "platform/window_services.hpp"

#include <algorithm>
#include <vector>

namespace zanto::ui {

namespace {

// Turns a column-major array of reals into tab-separated text for the clipboard and reads such
// text back into an array. A copy runs from CopyArrRealH through ArrRealHToStr, which composes the
// text and its NUL, to CopyTo, which looks for that NUL and hands the block to the clipboard. A
// paste runs from PasteArrReal through PasteFrom, which fetches the text, to ParseRealArray, which
// splits it into records and fields. Nothing is kept between calls. The constant below is the
// value by which ParseRealArray recognises a field that is not a number.
constexpr float kBadReal = -9.0E29f;

std::string num_text(float v) { return std::string(Trim(RealToTextE(v))); }

std::string trimmed(std::string_view t) { return std::string(TrimRight(t)); }

// With rows 1 to 3 and columns 1 to 2, row 2 of column 2 lies at (2 - 1) + (2 - 1) * 3 = 4. The
// indices are not checked here, so shape_ok must have passed first.
std::size_t cell(int r, int c, int row_first, int col_first, int nrows) {
    return static_cast<std::size_t>(r - row_first) +
           static_cast<std::size_t>(c - col_first) * static_cast<std::size_t>(nrows);
}

// Bounds that run backwards, such as 1 to 0, count as an empty range, which keeps the cast to
// size_t in shape_ok from wrapping.
int extent(int first, int last) { return std::max(0, last - first + 1); }

std::string row_line(std::span<const float> values, int r, int row_first, int col_first, int col_last,
                     int nrows) {
    // The values of one row lie nrows apart in the array, so they are gathered side by side for
    // RowToText.
    std::vector<float> row;
    for (int c = col_first; c <= col_last; ++c) row.push_back(values[cell(r, c, row_first, col_first, nrows)]);
    return RowToText(row);
}

// Ends the composed text with its NUL, or refuses it when it does not fit.
std::string terminate(std::string text, std::string_view routine) {
    text = trimmed(text);
    // Strictly less, so that the NUL still fits: at most 49151 characters and the NUL make 49152.
    if (text.size() < kClipTextMax) {
        text.push_back('\0');
        return text;
    }
    WarningMsg(routine, "Insufficient space in buffer");
    // The blank carries no NUL, and by that CopyTo knows to refuse it.
    return " ";
}

bool shape_ok(std::size_t size, int row_first, int row_last, int col_first, int col_last) {
    return size == static_cast<std::size_t>(extent(row_first, row_last)) *
                       static_cast<std::size_t>(extent(col_first, col_last));
}

void refuse(std::string_view message) { InfoMsgConLog("ParseRealArray", message); }

}  // namespace

std::string RowToText(std::span<const float> row) {
    std::string line = row.empty() ? std::string() : num_text(row[0]);
    for (std::size_t i = 1; i < row.size(); ++i) line = trimmed(line) + '\t' + num_text(row[i]);
    line = trimmed(line) + "\r\n";
    if (line.size() > kClipLineMax) line.resize(kClipLineMax);
    return line;
}

std::string ArrRealHToStr(std::span<const float> values, int row_first, int row_last, int col_first, int col_last,
                          std::string_view heading, std::span<const std::string> row_labels,
                          std::span<const std::string> col_headings) {
    // No message is given here: the blank without a NUL makes CopyTo warn and return false.
    if (!shape_ok(values.size(), row_first, row_last, col_first, col_last)) return " ";
    std::string text(heading);
    for (int c = col_first; c <= col_last; ++c) {
        std::size_t k = static_cast<std::size_t>(c - col_first);
        // Missing column headings, like missing row labels below, count as empty, so shorter spans
        // are allowed.
        text = trimmed(text) + '\t' + (k < col_headings.size() ? col_headings[k] : std::string());
    }
    text = trimmed(text) + "\r\n";
    const int nrows = extent(row_first, row_last);
    for (int r = row_first; r <= row_last; ++r) {
        std::size_t k = static_cast<std::size_t>(r - row_first);
        text = trimmed(text) + trimmed(k < row_labels.size() ? row_labels[k] : std::string()) + '\t' +
               row_line(values, r, row_first, col_first, col_last, nrows);
        if (text.size() > kClipTextMax) break;  // cut off: refused below
    }
    return terminate(std::move(text), "ArrRealHToStr");
}

bool CopyTo(std::string_view text, DlgWindow, std::size_t capacity) {
    // Only the first capacity characters are searched, so a NUL beyond them counts as missing. A
    // NUL in first place, an empty text, is refused as well.
    const std::string_view window = text.substr(0, std::min(capacity, text.size()));
    const std::size_t nul = window.find('\0');
    if (nul == std::string_view::npos || nul == 0) {
        WarningMsg("CopyTo", "Error in source string");
        WarningMsg("CopyTo", "Out of memory for clipboard function");
        return false;
    }
    // The block holds the text and its NUL.
    if (!platform::clipboard().set_text(window.substr(0, nul + 1))) {
        WarningMsg("CopyTo", "OpenClipboard failed");
        return false;
    }
    return true;
}

bool CopyArrRealH(DlgWindow w, std::span<const float> values, int row_first, int row_last, int col_first,
                  int col_last, std::string_view heading, std::span<const std::string> row_labels,
                  std::span<const std::string> col_headings) {
    return CopyTo(ArrRealHToStr(values, row_first, row_last, col_first, col_last, heading, row_labels, col_headings),
                  w, kClipTextMax);
}

bool PasteFrom(DlgWindow, std::string& buffer, std::size_t capacity, std::size_t& length) {
    // Set before any return, so that a failed paste reports 0; the buffer itself is replaced only
    // on success.
    length = 0;
    std::string data;
    switch (platform::clipboard().get_text(data)) {
        case platform::Clipboard::Read::OpenFailed:
            WarningMsg("PasteFrom", "Clipboard access failed");
            return false;
        case platform::Clipboard::Read::NoText:
            WarningMsg("PasteFrom", "Clipboard access failed - no CF_TEXT data?");
            return false;
        case platform::Clipboard::Read::Ok: break;
    }
    // A final NUL delivered with the text still counts towards the capacity here.
    if (data.size() > capacity) {
        WarningMsg("PasteFrom", "Clipboard contents too large for target.");
        return false;
    }
    buffer = std::move(data);
    length = buffer.size();
    // The NUL stays in the buffer and is left out of length alone, so a caller must cut by length,
    // as PasteArrReal does.
    if (length > 0 && buffer[length - 1] == '\0') --length;
    return true;
}

bool PasteArrReal(DlgWindow w, std::span<float> values, int row_first, int row_last, int col_first,
                  int col_last) {
    std::string buffer;
    std::size_t length = 0;
    if (!PasteFrom(w, buffer, kClipTextMax, length)) return false;
    return ParseRealArray(std::string_view(buffer).substr(0, length), values, row_first, row_last, col_first,
                          col_last);
}

int NextClipRecord(std::string_view text, std::size_t& pos, std::string& record) {
    record.clear();
    // A line end that closes the text leaves pos at its size, so "1\r\n" gives one record and no
    // empty one after it; a blank line in between gives a record of length 0.
    if (pos >= text.size()) return -2;
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    record = std::string(text.substr(pos, end - pos));
    // The cut shortens the record alone: pos still moves past the whole line, so the rest of it is
    // not taken for the next record.
    if (record.size() > kClipLineMax) record.resize(kClipLineMax);
    pos = end;
    if (pos < text.size()) {
        // CR LF counts as one line end, and so does a lone CR or LF.
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return static_cast<int>(record.size());
}

int NextClipField(std::string_view record, std::size_t& pos, std::string& field) {
    field.clear();
    // At pos equal to the size one empty field is still due, so an empty record has one field and
    // "1\t" has two, the second blank. After that pos is the size + 1 and the next call returns
    // -1.
    if (pos > record.size()) return -1;
    std::size_t end = record.find('\t', pos);
    if (end == std::string_view::npos) end = record.size();
    field = std::string(record.substr(pos, end - pos));
    pos = end + 1;  // past the TAB; past the end once the record is used up
    return static_cast<int>(field.size());
}

bool ParseRealArray(std::string_view text, std::span<float> values, int row_first, int row_last, int col_first,
                    int col_last) {
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    const int nrows = extent(row_first, row_last), ncols = extent(col_first, col_last);
    if (!shape_ok(values.size(), row_first, row_last, col_first, col_last)) return false;
    // The values collect here and reach the caller's array once the last record is accepted, so a
    // refusal midway leaves that array untouched.
    std::vector<float> temp(values.size(), 0.0f);
    std::size_t pos = 0;
    int row = 0;
    std::string record, field;
    for (;;) {
        if (NextClipRecord(text, pos, record) == -2) {
            if (row < nrows) {
                refuse("ERR: Too few records in data");
                return false;
            }
            std::copy(temp.begin(), temp.end(), values.begin());
            return true;
        }
        // Checked before the fields are read, so even one blank line after the last row is a
        // record too many.
        if (row >= nrows) {
            refuse("ERR: Too many records in data");
            return false;
        }
        std::size_t fpos = 0;
        int col = 0;
        while (NextClipField(record, fpos, field) != -1) {
            const float v = WholeTextToReal(field, std::nullopt, 0.0f);
            // Comes before the test of the value and the write to temp: an extra field is reported
            // as such even when it is no number, and col stays below ncols in the index.
            if (col >= ncols) {
                refuse("ERR: Too many fields in record");
                return false;
            }
            if (v == kBadReal) {
                refuse("ERR: Invalid data " + field);
                return false;
            }
            temp[static_cast<std::size_t>(row) + static_cast<std::size_t>(col) * static_cast<std::size_t>(nrows)] = v;
            ++col;
        }
        if (col < ncols) {
            refuse("ERR: Too few fields in record");
            return false;
        }
        ++row;
    }
}

}  // namespace zanto::ui
