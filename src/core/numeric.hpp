// Version numbers, the field reader of user data files, and the finite test
// of the calculation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zanto {

// A four-part version, most significant first (major, minor, release, build).
using Version = std::array<int, 4>;

// -1 when a is older than b, 0 when equal, 1 when newer.
int VersionCmp(const Version& a, const Version& b) noexcept;
// True when a is equal to or newer than b.
bool VersionAtLeast(const Version& a, const Version& b) noexcept;
// "2 1 1 120510" (scenario file form).
std::string VersionText(const Version& v);
// "2.1.1.120510" (logs and About box).
std::string VersionTextDot(const Version& v);
// The running program's own version.
Version ProgramVersion() noexcept;

// Reads the next field of a line from the 1-based position `pos` (in and
// out): fields end at a delimiter (default a comma); a quote character starts
// a quoted field. The field is cut to `width` characters. A caller loops while
// pos <= line.size().
std::string NextField(std::string_view line, int& pos, std::size_t width,
                      std::string_view delimiters = {}, std::string_view quotes = {});

// True for a normal number or zero; false for infinities, NaN and subnormals.
bool IsFiniteReal(float x) noexcept;

}  // namespace zanto
