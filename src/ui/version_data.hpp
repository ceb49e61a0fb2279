// The program's identity, read once at start-up from its version block: the
// twelve version texts, the product and file version numbers, and what is
// derived from them (program name, version text, program title), with the
// program's directory, the working directory and the help file's path.
// Read-only after start-up.
#pragma once

#include "core/numeric.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zanto::ui {

inline constexpr int kVerStringCount = 12;
// Positions (1-based) of the version texts in the key order of the block.
enum VerKey : int {
    kCompanyName = 1, kFileDescription, kProductVersion, kLegalCopyright, kLegalTrademarks,
    kComments, kFileVersion, kInternalName, kOriginalFilename, kPrivateBuild, kProductName,
    kSpecialBuild
};

// A version block as the program file carries it.
struct VersionBlock {
    // The file has a version block at all.
    bool present = false;
    // The block holds its fixed record of version numbers.
    bool has_fixed_record = false;
    Version product_version{};
    Version file_version{};
    // The texts in key order; empty when the block lacks the field.
    std::array<std::string, kVerStringCount> strings{};
};
// The block built into this program.
VersionBlock BuiltInVersionBlock();

struct VersionData {
    // The version texts in key order (without trailing blanks). After
    // start-up LegalCopyright holds the About box's product line and
    // ProductVersion is blank.
    std::array<std::string, kVerStringCount> ver_strings{};
    Version product_version_no{};
    Version file_version_no{};
    std::string prog_name = "Empty program name";      // at most 32 characters
    std::string prog_version = "Empty version string";
    std::string prog_title = "Zanto-VQ";
    // The program file's full path.
    std::string program_path;
    // Drive and directory of the program file, ending in its separator.
    std::string prog_dir;
    // The working directory, without a trailing separator.
    std::string work_dir;
    // The current directory at program start (blank when unknown).
    std::string startup_dir;
    std::string help_file_path;

    // Version text i (1-based key position).
    const std::string& ver_string(int key) const {
        return ver_strings[static_cast<std::size_t>(key - 1)];
    }
};
// The program's version data.
VersionData& version_data();

// Fills `data` from a version block, the program file's path and the
// current directory.
void GetVersionInfo(const VersionBlock& block, std::string_view program_path,
                    std::string_view current_dir, VersionData& data);
// Reads the program's own version block into version_data() and hands the
// title, the version text and the identity to the parts that show them
// (message boxes, report headers, the run log).
void GetVersionInfo();

// The version text from the version texts: " V" and ProductVersion, " Sp: "
// and SpecialBuild, " Pr: " and PrivateBuild, each only when given; leading
// blanks removed; at most 256 characters.
std::string MakeVersionText(const std::array<std::string, kVerStringCount>& strings);
// The help book: the stem of OriginalFilename (up to its first "."), or the
// program file's own name without extension when that is blank, with ".htb",
// in the program file's directory.
std::string MakeHelpPath(std::string_view program_path, std::string_view original_filename);
// The working directory: the program's directory, else the current
// directory, without a final "/" or "\".
std::string GetWorkDir(std::string_view prog_dir, std::string_view current_dir);

}  // namespace zanto::ui
