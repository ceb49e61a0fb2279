// File, channel and path helpers and the file error texts.
#include "core/files.hpp"

#include "core/channels.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <system_error>

namespace zanto {

namespace {

// A character that ends the directory part of a name: a separator, or on
// Windows the colon of a drive.
bool EndsDirectory(char c) noexcept { return (platform::kDriveNames && c == ':') || platform::is_path_separator(c); }

std::size_t LastDirectoryEnd(std::string_view name) noexcept {
    for (std::size_t i = name.size(); i > 0; --i)
        if (EndsDirectory(name[i - 1])) return i - 1;
    return std::string_view::npos;
}

// The cause of a failed read or write.
std::string CauseText(int status) {
    if (status > 0) return "Error " + IntToText(status);
    if (status == 0) return "NO ERROR";
    return "Unexpected end-of-file";
}

// The name of the file open on the channel, or why it is not known.
std::string UnitNameText(int unit) {
    int status = kStatusOk;
    std::string name = channels().name(unit, &status);
    if (status != kStatusOk)
        return "Error " + IntToText(status) + " determining name for unit " + IntToText(unit);
    return name;
}

std::string TransferErrText(int status, int unit, std::string_view action) {
    std::string text = CauseText(status);
    text += action;
    text += '"';
    text += TrimRight(UnitNameText(unit));
    text += '"';
    return text;
}

}  // namespace

bool UnitIsOpen(int unit) { return channels().is_open(unit); }

std::string StripExtension(std::string_view name) {
    name = TrimRight(name);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    const std::size_t dir_end = LastDirectoryEnd(name);
    if (dir_end != std::string_view::npos && dir_end > dot) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string StartDirPath(std::string_view name) {
    const std::string_view dir = TrimRight(platform::startup_directory());
    if (IsBlank(dir)) return std::string(name);
    std::string path(dir);
    if (!platform::is_path_separator(path.back())) path += platform::kPathSeparator;
    path += name;
    return path;
}

std::string SplitPathDir(std::string_view path) {
    std::string p(path);
    ReplaceChar(p, '\0', ' ');
    if (IsBlank(p)) return {};
    std::string_view rest(p);
    std::string result;
    if (platform::kDriveNames && rest.size() >= 2 && rest[1] == ':') {
        result.assign(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    std::size_t dir_end = std::string_view::npos;
    for (std::size_t i = rest.size(); i > 0; --i)
        if (platform::is_path_separator(rest[i - 1])) {
            dir_end = i - 1;
            break;
        }
    if (dir_end != std::string_view::npos) result += TrimRight(rest.substr(0, dir_end + 1));
    return result;
}

std::string ReadErrText(int status, int unit) { return TransferErrText(status, unit, " reading from file: "); }

std::string WriteErrText(int status, int unit) {
    // A write to a unit nobody opened by name goes to "fort.<unit>": when
    // that file cannot be created the channel has no name yet, so name the
    // file the write meant.
    if (unit >= 0 && !channels().is_open(unit) && channels().name(unit).empty())
        return CauseText(status) + " writing to file: \"fort." + IntToText(unit) + '"';
    return TransferErrText(status, unit, " writing to file: ");
}

std::string FlushErrText(int status, int unit) { return TransferErrText(status, unit, " flushing file: "); }

std::string CloseErrText(int status, std::string_view name) {
    std::string text = CauseText(status);
    text += " closing file: \"";
    text += TrimRight(name);
    text += '"';
    return text;
}

std::string NotTextFileText(std::string_view name) {
    // The first bytes tell: text written as UTF-16 has a NUL beside every
    // character of the ASCII range.
    constexpr std::size_t kLook = 512;
    unsigned char head[kLook];
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(std::string(TrimRight(name)).c_str(), "rb")) {
        n = std::fread(head, 1, kLook, f);
        std::fclose(f);
    }
    if (n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return "is not a text file (UTF-16)";
    std::size_t nul_even = 0, nul_odd = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (head[i] == 0) ++(i % 2 == 0 ? nul_even : nul_odd);
    if (nul_even + nul_odd == 0) return {};
    // Mostly one of each pair of bytes NUL, hardly ever the other.
    const std::size_t pairs = n / 2;
    const auto one_sided = [pairs](std::size_t many, std::size_t few) { return 2 * many >= pairs && 10 * few < pairs; };
    if (one_sided(nul_even, nul_odd) || one_sided(nul_odd, nul_even)) return "is not a text file (UTF-16)";
    return "is not a text file (it holds NUL bytes)";
}

std::string ErrorCauseNote(int status) {
    if (status <= 0) return {};
    const std::string cause = std::generic_category().message(status);
    return cause.empty() ? std::string() : " (" + cause + ")";
}

std::string OpenErrText(int status, std::string_view name, std::string_view access) {
    const std::string word(TrimRight(UpperCase(access)));
    std::string text = "Error " + IntToText(status) + " opening file: \"";
    text += TrimRight(name);
    text += '"';
    if (word == "READ")
        text += " for reading.";
    else if (word == "WRITE")
        text += " for writing.";
    else if (word == "APPEND")
        text += " for appending.";
    return text;
}

}  // namespace zanto
