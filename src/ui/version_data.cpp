// Reading the program's version block into the version data, and handing the
// title, version text and identity to the layers that show them.
#include "ui/version_data.hpp"

#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"
#include "platform/version_info.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/scen_rec.hpp"

#include <algorithm>

namespace zanto::ui {

namespace {

// Texts of the version data hold at most this many characters.
constexpr std::size_t kTextLength = 256;
constexpr std::size_t kProgNameLength = 32;

// Counts bytes, not characters of a multi-byte encoding; a shorter text comes back unchanged.
std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// A text as the data keep it: NULs and what follows blanked, cut, without
// trailing blanks.
std::string Clean(std::string_view text) {
    std::string t = Cut(text, kTextLength);
    NulToBlank(t);
    // Trimming comes last because blanking a NUL and its tail makes new trailing blanks: "abc", a
    // NUL and "de" first become "abc" with three blanks, then "abc".
    t.resize(TrimRight(t).size());
    return t;
}

// The string keys count from 1, so key 1 is element 0. The key must lie between 1 and
// kVerStringCount; it is not checked here.
std::string& Text(std::array<std::string, kVerStringCount>& strings, int key) {
    return strings[static_cast<std::size_t>(key - 1)];
}
const std::string& Text(const std::array<std::string, kVerStringCount>& strings, int key) {
    return strings[static_cast<std::size_t>(key - 1)];
}

// Each part of a version number is an unsigned 16-bit number.
Version Parts16(const Version& v) {
    Version out{};
    // Keeps the low 16 bits of each part: 65537 becomes 1.
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i] & 0xFFFF;
    return out;
}

// A blank version text takes the number's dotted form when its first two
// parts are at least 1.
void NumericFallback(std::string& text, const Version& number) {
    if (IsBlank(text) && number[0] >= 1 && number[1] >= 1) text = VersionTextDot(number);
}

// The title is the first word of the product name: "Alpha Beta" gives "Alpha", and a name without
// a blank is kept whole. A name that starts with a blank is also returned whole, as its first word
// would be empty. The name must not be empty, which the caller's IsBlank test ensures.
std::string ProgramTitle(const std::string& product_name) {
    if (product_name.front() == ' ') return product_name;
    return product_name.substr(0, product_name.find(' '));
}

// The file name part of a path (after its last separator).
std::string_view FileNamePart(std::string_view path) {
    // Searches from the end; a path that ends in a separator gives an empty name, one without a
    // separator comes back whole.
    for (std::size_t i = path.size(); i > 0; --i)
        if (platform::is_path_separator(path[i - 1])) return path.substr(i);
    return path;
}

}  // namespace

// The values are constants built into the program, so both the block and its fixed record are
// marked present.
VersionBlock BuiltInVersionBlock() {
    namespace v = platform::version;
    VersionBlock block;
    block.present = true;
    block.has_fixed_record = true;
    for (std::size_t i = 0; i < 4; ++i) {
        block.product_version[i] = v::product_version[i];
        block.file_version[i] = v::file_version[i];
    }
    for (std::size_t i = 0; i < block.strings.size(); ++i) block.strings[i] = std::string(v::strings[i]);
    return block;
}

VersionData& version_data() {
    static VersionData data;
    return data;
}

// Joins the parts that are not blank, each with its label. Product version "1.2", no special build
// and private build "7" give "V1.2 Pr: 7"; the final Trim removes the blank before the first
// label. With all three blank the result is empty.
std::string MakeVersionText(const std::array<std::string, kVerStringCount>& strings) {
    std::string text;
    auto append = [&text](std::string_view label, std::string_view value) {
        if (IsBlank(value)) return;
        text = Cut(std::string(TrimRight(text)) + std::string(label) + std::string(TrimRight(value)),
                   kTextLength);
    };
    append(" V", Text(strings, kProductVersion));
    append(" Sp: ", Text(strings, kSpecialBuild));
    append(" Pr: ", Text(strings, kPrivateBuild));
    return std::string(Trim(text));
}

// The help file lies beside the program and takes its stem from the original file name, cut at the
// first dot, so "main.v2.exe" gives "main.htb". A blank original name falls back to the program's
// own file name without its extension.
std::string MakeHelpPath(std::string_view program_path, std::string_view original_filename) {
    const std::string path = Clean(program_path);
    std::string stem(TrimRight(original_filename));
    if (IsBlank(stem))
        stem = StripExtension(FileNamePart(path));
    else
        stem = stem.substr(0, stem.find('.'));
    return SplitPathDir(path) + std::string(TrimRight(stem)) + ".htb";
}

std::string GetWorkDir(std::string_view prog_dir, std::string_view current_dir) {
    std::string dir(TrimRight(prog_dir));
    if (dir.empty()) dir = std::string(TrimRight(current_dir));
    // Takes off one trailing separator, of either kind: "C:\app\" becomes "C:\app".
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

// Fills `data` from the block in a fixed order, as later values are built from earlier ones.
// Without a block the strings and numbers keep their defaults, and the paths are still worked out.
void GetVersionInfo(const VersionBlock& block, std::string_view program_path,
                    std::string_view current_dir, VersionData& data) {
    data = VersionData{};
    data.program_path = Clean(program_path);
    data.startup_dir = Clean(current_dir);
    auto& vs = data.ver_strings;
    if (block.present) {
        if (block.has_fixed_record) {
            data.product_version_no = Parts16(block.product_version);
            data.file_version_no = Parts16(block.file_version);
        }
        for (std::size_t i = 0; i < vs.size(); ++i) vs[i] = Clean(block.strings[i]);
    }
    // The fallback comes after the strings are cleaned and before the version text and the product
    // line are built, so both of these show the filled-in number.
    NumericFallback(Text(vs, kProductVersion), data.product_version_no);
    NumericFallback(Text(vs, kFileVersion), data.file_version_no);

    const std::string& product_name = Text(vs, kProductName);
    if (!IsBlank(product_name)) {
        data.prog_title = ProgramTitle(product_name);
        data.prog_name = Cut(product_name, kProgNameLength);
    }
    const std::string version_text = MakeVersionText(vs);
    // A version text needs at least the "V" and one more character; otherwise prog_version keeps
    // its default.
    if (version_text.size() >= 2) data.prog_version = version_text;
    ReplaceChar(data.prog_version, ',', ';');
    ReplaceChar(data.prog_name, ',', ';');

    // The About box shows the product line in place of the copyright.
    Text(vs, kLegalCopyright) = Clean(product_name + " V" + Text(vs, kProductVersion));
    // Cleared only now, since the version text and the product line above both read it. The number
    // itself stays in product_version_no.
    Text(vs, kProductVersion).clear();

    data.help_file_path = MakeHelpPath(data.program_path, Text(vs, kOriginalFilename));
    data.prog_dir = SplitPathDir(data.program_path);
    data.work_dir = GetWorkDir(data.prog_dir, data.startup_dir);
}

// Fills the shared version data and passes it on to the message and scenario layers. It belongs
// before LoadMenuAccel and SetProgState, which read the program name from version_data().
void GetVersionInfo() {
    VersionData& data = version_data();
    GetVersionInfo(BuiltInVersionBlock(), platform::program_path(), platform::startup_directory(),
                   data);
    message_switches().program_title = data.prog_title;
    scenario::ProgramName() = data.prog_name;
    scenario::ProgramVersionText() = data.prog_version;
    scenario::ProgramIdentity& id = scenario::program_identity();
    id.ver_strings = data.ver_strings;
    id.program_path = data.program_path;
    id.version = data.product_version_no;
    id.build = data.file_version_no;
}

}  // namespace zanto::ui
