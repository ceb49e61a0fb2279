// Tables of reals to and from the clipboard as tab-separated text: a table
// is written as lines of values separated by TAB and ended by CR LF,
// optionally with a heading line and row labels; a paste must have exactly
// one line per row and one field per column. Arrays are column-major with
// the given bounds (rows vary fastest). Window thread only.
#pragma once

#include "ui/dialogs/control_helpers.hpp"

#include <span>
#include <string>
#include <string_view>

namespace zanto::ui {

// The largest table text with its NUL, and the largest paste in bytes.
inline constexpr std::size_t kClipTextMax = 49152;
inline constexpr std::size_t kClipLineMax = 1024;

bool CopyArrRealH(DlgWindow w, std::span<const float> values, int row_first, int row_last, int col_first,
                  int col_last, std::string_view heading, std::span<const std::string> row_labels,
                  std::span<const std::string> col_headings);
bool PasteArrReal(DlgWindow w, std::span<float> values, int row_first, int row_last, int col_first,
                  int col_last);

// The table's text ended by a NUL; a single blank (no NUL) when it does not fit.
std::string ArrRealHToStr(std::span<const float> values, int row_first, int row_last, int col_first, int col_last,
                          std::string_view heading, std::span<const std::string> row_labels,
                          std::span<const std::string> col_headings);
bool CopyTo(std::string_view text, DlgWindow w, std::size_t capacity);
// The clipboard's text into the buffer (at most capacity bytes); length
// without a final NUL.
bool PasteFrom(DlgWindow w, std::string& buffer, std::size_t capacity, std::size_t& length);
// Fills the array when the text has the table's exact shape and only valid
// numbers, each field one number read whole (a blank field is 0; 1,000 or
// 2 3 in a field is refused as invalid data); on a refusal the array is
// left as it was. Only the text before its first NUL is read.
bool ParseRealArray(std::string_view text, std::span<float> values, int row_first, int row_last, int col_first,
                    int col_last);

std::string RowToText(std::span<const float> row);
// The next record from pos: its length, or -2 when the text is exhausted.
int NextClipRecord(std::string_view text, std::size_t& pos, std::string& record);
// The next TAB-separated field from pos: its length, or -1 when the record is exhausted.
int NextClipField(std::string_view record, std::size_t& pos, std::string& field);

}  // namespace zanto::ui
