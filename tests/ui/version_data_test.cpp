// The version data: the title, name and version text derived from the version
// block, the numeric fallbacks, the help file's path, the working directory,
// and what start-up hands to the message boxes, report headers and run log.
#include "ui/version_data.hpp"

#include "core/messages.hpp"
#include "platform/platform.hpp"
#include "platform/version_info.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

namespace zanto::ui {
namespace {

// Version blocks are built in memory and passed through GetVersionInfo, and the resulting texts,
// numbers and paths are compared with expected values. Block makes a present block with a fixed
// record, and Read turns a block into a new VersionData for a given program path and current
// directory, so these cases do not depend on the running program. The last test calls the form
// without arguments, which fills shared state, and resets that state before it ends.
VersionBlock Block(std::string product_name, std::string product_version = "",
                   Version fixed = {3, 1, 0, 0}) {
    VersionBlock b;
    b.present = true;
    b.has_fixed_record = true;
    b.product_version = fixed;
    b.file_version = fixed;
    // The string constants count from one and the array from zero, hence the subtraction;
    // ver_string takes the constant as it is.
    b.strings[kProductName - 1] = std::move(product_name);
    b.strings[kProductVersion - 1] = std::move(product_version);
    return b;
}

VersionData Read(const VersionBlock& block, std::string_view path = "/opt/zanto/bin/zanto",
                 std::string_view cwd = "/home/run") {
    VersionData d;
    GetVersionInfo(block, path, cwd, d);
    return d;
}

TEST(VersionDataTest, WithoutAVersionBlockTheDefaultsStay) {
    const VersionData d = Read(VersionBlock{});
    EXPECT_EQ(d.prog_title, "Zanto-VQ");
    EXPECT_EQ(d.prog_name, "Empty program name");
    EXPECT_EQ(d.prog_version, "Empty version string");
    EXPECT_EQ(d.product_version_no, (Version{0, 0, 0, 0}));
    EXPECT_EQ(d.file_version_no, (Version{0, 0, 0, 0}));
    EXPECT_EQ(d.help_file_path, "/opt/zanto/bin/zanto.htb");
    EXPECT_EQ(d.ver_string(kCompanyName), "");
    EXPECT_EQ(d.ver_string(kProductVersion), "");
    // Product name, a space, V and version are joined even when both texts are empty, which leaves
    // a blank followed by V.
    EXPECT_EQ(d.ver_string(kLegalCopyright), " V");  // the About box's product line
    EXPECT_EQ(d.prog_dir, "/opt/zanto/bin/");
    EXPECT_EQ(d.work_dir, "/opt/zanto/bin");
    EXPECT_EQ(d.startup_dir, "/home/run");
}

TEST(VersionDataTest, TitleAndNameFromTheProductName) {
    struct Case {
        std::string product_name, title, name;
    };
    // The title ends at the first space unless that space is the first character, so "ABC DEF 2"
    // gives "ABC" but a leading blank keeps the whole text. Only the name turns commas into
    // semicolons and is cut to 32 characters: forty N stay forty in the title.
    const Case cases[] = {
        {"ABC DEF 2", "ABC", "ABC DEF 2"},
        {"ABCDEF", "ABCDEF", "ABCDEF"},
        {"A,B XY", "A,B", "A;B XY"},
        {" Leading blank", " Leading blank", " Leading blank"},
        {std::string(40, 'N'), std::string(40, 'N'), std::string(32, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product_name);
        const VersionData d = Read(Block(c.product_name));
        EXPECT_EQ(d.prog_title, c.title);
        EXPECT_EQ(d.prog_name, c.name);
    }
}

TEST(VersionDataTest, VersionTextAndNumericFallbacks) {
    struct Case {
        std::string product_version;
        Version fixed;
        std::string special, priv;
        std::string version_text, product_line;
    };
    const Case cases[] = {
        {"", {3, 1, 0, 0}, "", "", "V3.1.0.0", "P V3.1.0.0"},
        {"", {1, 0, 3, 0}, "", "", "Empty version string", "P V"},
        {"1", {1, 0, 3, 0}, "", "", "V1", "P V1"},
        {"2,5", {2, 5, 0, 0}, "beta", "lab", "V2;5 Sp: beta Pr: lab", "P V2,5"},
        {"", {1, 0, 0, 0}, "x", "", "Sp: x", "P V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version_text);
        VersionBlock b = Block("P", c.product_version, c.fixed);
        b.strings[kSpecialBuild - 1] = c.special;
        b.strings[kPrivateBuild - 1] = c.priv;
        b.file_version = {0, 0, 0, 0};
        const VersionData d = Read(b);
        EXPECT_EQ(d.prog_version, c.version_text);
        EXPECT_EQ(d.ver_string(kLegalCopyright), c.product_line);
        // Empty even for the rows whose block supplies "1" or "2,5"; that text is found in the
        // product line instead.
        EXPECT_EQ(d.ver_string(kProductVersion), "");
        EXPECT_EQ(d.ver_string(kFileVersion), "");  // file version 0.0.0.0: no fallback
        EXPECT_EQ(d.product_version_no, c.fixed);
    }
}

TEST(VersionDataTest, HelpFileAndWorkingDirectory) {
    // The directory comes from the program path and the stem from the second argument, with .htb
    // replacing its extension or added where there is none; an empty second argument falls back on
    // the program's own stem.
    EXPECT_EQ(MakeHelpPath("/opt/z/zanto.bin", "Prog.exe"), "/opt/z/Prog.htb");
    EXPECT_EQ(MakeHelpPath("/opt/z/zanto.bin", "Prog"), "/opt/z/Prog.htb");
    EXPECT_EQ(MakeHelpPath("/opt/z/zanto.bin", ""), "/opt/z/zanto.htb");
    EXPECT_EQ(MakeHelpPath("zanto", ""), "zanto.htb");
    EXPECT_EQ(GetWorkDir("/opt/z/", "/home"), "/opt/z");
    EXPECT_EQ(GetWorkDir("", "/home/"), "/home");
    EXPECT_EQ(GetWorkDir("", ""), "");

    VersionBlock b = Block("Zanto-VQ");
    b.strings[kOriginalFilename - 1] = "Zanto.exe";
    const VersionData d = Read(b, "", "/home/run/");
    EXPECT_EQ(d.help_file_path, "Zanto.htb");
    EXPECT_EQ(d.work_dir, "/home/run");
}

TEST(VersionDataTest, StartUpHandsTheDataOn) {
    const std::string old_version_text = scenario::ProgramVersionText();
    const std::string old_name = scenario::ProgramName();
    GetVersionInfo();
    const VersionData& d = version_data();
    EXPECT_EQ(d.prog_title, "Zanto-VQ");
    EXPECT_EQ(message_switches().program_title, "Zanto-VQ");
    EXPECT_EQ(scenario::ProgramVersionText(), d.prog_version);
    EXPECT_EQ(scenario::ProgramName(), d.prog_name);
    EXPECT_EQ(d.prog_name.find(','), std::string::npos);
    const auto& v = platform::version::product_version;
    const Version product = {v[0], v[1], v[2], v[3]};
    EXPECT_EQ(d.prog_version, "V" + VersionTextDot(product));
    const scenario::ProgramIdentity& id = scenario::program_identity();
    EXPECT_EQ(id.version, product);
    EXPECT_EQ(id.program_path, platform::program_path());
    EXPECT_EQ(id.ver_strings, d.ver_strings);
    // These globals outlive the test, so later tests in the same process would see the values set
    // above. An ASSERT before this point would return early on failure and skip the restoring.
    message_switches() = MessageSwitches{};
    scenario::program_identity() = scenario::ProgramIdentity{};
    scenario::ProgramVersionText() = old_version_text;
    scenario::ProgramName() = old_name;
}

}  // namespace
}  // namespace zanto::ui
