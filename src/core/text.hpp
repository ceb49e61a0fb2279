// Text and number conversion shared by every part of the program: reading
// numbers and logicals from texts with the program's sentinels, the number
// layouts of reports, dialogs, logs and the scenario file, small text
// operations and the time stamps.
//
// Text convention: a text value is carried as std::string / std::string_view
// without trailing blank padding ("the text without trailing blanks" is the
// whole value). Widths are applied only where they are part of an output
// layout: the report fields (RealToText14, RealToText10, RealToText10F) return
// exactly their columns, blank-padded; every other number-to-text routine
// returns its left-adjusted text with no padding. Readers treat trailing
// blanks as insignificant, so a padded text reads like an unpadded one.
//
// Reals are single precision. Every layout rounds the exact value of the real
// to its digits; a value exactly half-way rounds away from zero (2.5 -> 3.).
// Values that are not finite are written "Infinity", "-Infinity" or "NaN";
// the readers do not accept these words.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto {

// ---- Sentinels -------------------------------------------------------------
inline constexpr int kBlankInt = -999;          // integer text was blank
inline constexpr float kBlankReal = -999.0f;    // real text was blank
inline constexpr int kBadInt = -400000000;      // integer text was unreadable
inline constexpr float kBadReal = -9.0E29f;     // real text was unreadable

// ---- Small text helpers ----------------------------------------------------
// The text up to its last non-blank character.
std::string_view TrimRight(std::string_view text) noexcept;
// The text without leading and trailing blanks.
std::string_view Trim(std::string_view text) noexcept;
// True when the text holds nothing but blanks (or is empty).
bool IsBlank(std::string_view text) noexcept;
// The text blank-padded or cut to exactly `width` characters (left-adjusted).
std::string PadRight(std::string_view text, std::size_t width);
// The text right-aligned in `width` columns (cut on the left when longer).
std::string PadLeft(std::string_view text, std::size_t width);
// True when both texts are equal once upper-cased and without trailing blanks.
bool SameTextNoCase(std::string_view a, std::string_view b) noexcept;

// ---- Text to number --------------------------------------------------------
// Reads one free-format integer. Blank: blank_value, else error_value, else
// -999. Unreadable: error_value, else -400000000.
int TextToInt(std::string_view text, std::optional<int> error_value = std::nullopt,
              std::optional<int> blank_value = std::nullopt);
// Reads one free-format real item that holds no blank or separator: an
// optional sign, digits with an optional point, an optional exponent of E or D
// (either case), a sign and digits. nullopt when it cannot be read or is
// beyond the single-precision range.
std::optional<float> ParseRealItem(std::string_view item) noexcept;
// Reads one free-format real (E or D exponent). Blank: blank_value, else
// error_value, else -999.0. Unreadable: error_value, else -9.0E29.
float TextToReal(std::string_view text, std::optional<float> error_value = std::nullopt,
                 std::optional<float> blank_value = std::nullopt);
// A number typed into a field or a table cell, read whole: the text with the
// blanks and tabs around it cut must be one number of the free format and
// nothing more, so 1,000 or 55,5 or 12 13 or 12 abc is unreadable where the
// free-format read takes its first item (12 abc gives 12 there). An integer
// refuses a point and a value beyond the int range; a real takes an E or D
// exponent and refuses a value beyond single precision. A number longer than
// max_length characters (the blanks and tabs around it not counted), more
// than its field takes, is unreadable. Blank and unreadable texts give the
// values TextToInt and TextToReal give.
int WholeTextToInt(std::string_view text, std::optional<int> error_value = std::nullopt,
                   std::optional<int> blank_value = std::nullopt, std::size_t max_length = std::string_view::npos);
float WholeTextToReal(std::string_view text, std::optional<float> error_value = std::nullopt,
                      std::optional<float> blank_value = std::nullopt,
                      std::size_t max_length = std::string_view::npos);

// ---- Number to text --------------------------------------------------------
// How a value exactly half-way between two texts rounds: away from zero (the
// layouts of the model) or to the even last digit (the C library's formats,
// which some listings keep).
enum class Tie { AwayFromZero, ToEven };
// "T" or "F".
std::string LogicalToText(bool value);
// The decimal value, left-adjusted.
std::string IntToText(int value);
// The decimal value with "0" characters in front up to min_width (7, 3 -> 007;
// a negative value keeps its sign first: -7, 3 -> -07). Never cut.
std::string IntToTextMinW(int value, int min_width);
// The free format of a single-precision real: seven significant digits in
// fixed notation for magnitudes from 0.1 to below 1.0E7 (35.00000, 0.1234568,
// 1234567.), else d.dddddddE+nn (1.5000000E+07, 5.0000001E-02). Zero is
// "0.000000".
std::string RealToTextFree(float value);
// The same text written at `out`; the end of it. It may store up to
// kRealFreeChars characters from `out` (past the end it returns).
inline constexpr std::size_t kRealFreeChars = 16;
char* PutRealFree(char* out, float value) noexcept;
// The decimal value, as IntToText writes it, at `out`; the end of it. It
// may store up to 20 characters from `out` (past the end it returns).
char* PutInt(char* out, long long value) noexcept;
// Exactly 0 with a zero text: the zero text. With a decimal count: fixed
// notation with that many decimals (30 "*" when wider than 30 columns; a
// negative count counts as 0).
// Otherwise the free format.
std::string RealToTextF(float value, std::optional<int> decimals = std::nullopt,
                        std::optional<std::string_view> zero_text = std::nullopt);
// Fixed notation with `decimals` decimals, trailing zeros trimmed while more
// than `min_decimals` digits follow the point; "Error" for an impossible
// decimal count.
std::string RealToTextND(float value, int min_decimals, int decimals);
// The shortest form of the scenario file and logs: 0 -> "0", fixed notation
// without trailing zeros (35., 0.5), values above 1.0E6 as whole numbers with
// a point (15000000.), small values in exponent form (5.0000001E-02). A whole
// number that would need more than 29 digits keeps its exponent form.
std::string RealToTextE(float value);
// A 14-column report field: below 1.0E9 (or not finite) the value without
// decimals right-aligned ("        12346."); else ten "*" and four blanks.
std::string RealToText14(float value);
// A 10-column report field: below 1.0E6 (or not finite) the value without
// decimals; else the whole number of six significant digits right-aligned
// while it fits 10 columns; else "**********".
std::string RealToText10(float value);
// As RealToText10, but a large whole number that does not fit 10 columns is
// returned in full (longer than 10 characters) instead of "*".
std::string RealToText10F(float value);

// Fixed notation with `decimals` decimals (0 to 30) written at `out` as the
// C library's "%.*f" writes a finite single-precision value: the exact value
// rounded half to even, at least "0" before the point, no point without
// decimals, and a minus sign before every negative value (also one that
// rounds to zero, and -0.0). At most kFixedHalfEvenChars characters; the end
// of them.
inline constexpr std::size_t kFixedHalfEvenChars = 80;  // the sign, 39 digits, the point and 30 decimals
char* PutFixedHalfEven(char* out, float value, int decimals) noexcept;

// ---- Text operations -------------------------------------------------------
// Every character below code 32 or above 127 becomes a blank (127 stays).
void CtrlToBlank(std::string& text) noexcept;
// From the first NUL character to the end every character becomes a blank.
void NulToBlank(std::string& text) noexcept;
// An upper-cased copy (a to z only) cut to 256 characters.
std::string UpperCase(std::string_view text);
// 1-based index of the first of the first `count` entries equal to the text
// (upper-cased, trailing blanks ignored); 0 when none or count <= 0.
int FindInList(std::span<const std::string> list, int count, std::string_view text) noexcept;
int FindInList(std::span<const std::string_view> list, int count, std::string_view text) noexcept;
// Same over the whole list.
int FindInList(std::span<const std::string> list, std::string_view text) noexcept;
int FindInList(std::span<const std::string_view> list, std::string_view text) noexcept;
// Replaces every `from` by `to`; returns the number replaced.
int ReplaceCharCount(std::string& text, char from, char to) noexcept;
// Replaces every `from` by `to`.
void ReplaceChar(std::string& text, char from, char to) noexcept;
// Cuts the text at the last `mark`: keeps what precedes it (nothing when the
// mark is the first character); unchanged without a mark.
void CutAtLastMark(std::string& text, char mark);
// Splits the text at blanks into words, each cut to `width` characters; runs
// of blanks give no empty words. The number of words is the vector's size.
std::vector<std::string> SplitWords(std::string_view text, std::size_t width);

// ---- Time stamps (read zanto::platform::clock()) ---------------------------
// "2019/12/18 10:30:05".
std::string TimeStamp19();
// "20191218103005".
std::string TimeStamp14();
// "12/18/19" from a 19-character stamp (characters 6-10, "/", 3-4).
std::string DateMMDDYY(std::string_view stamp19);

}  // namespace zanto
