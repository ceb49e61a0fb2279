// Tables to and from the clipboard: the composed text with its headings,
// pastes of the exact shape only, the size limits and the
// messages of each refusal.
#include "ui/dialogs/clipboard_tables.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;

namespace {

class ClipboardTables : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        message_switches().console_on = true;
        message_switches().boxes_on = false;
    }
    void TearDown() override {
        message_switches().console_on = false;
        message_switches().boxes_on = true;
        DialogFixture::TearDown();
    }
    std::string console() {
        std::string all;
        for (const auto& l : test::headless().console.lines()) all += l + "\n";
        return all;
    }
    std::string clip() {
        std::string s;
        EXPECT_EQ(side.clipboard.get_text(s), platform::Clipboard::Read::Ok);
        return s;
    }
    // 2 x 2, column-major: first row 1.5, 2; second row 0.25, 1.0E7.
    const std::vector<float> table{1.5f, 0.25f, 2.0f, 1.0E7f};
};

TEST_F(ClipboardTables, CopiedTextWithHeadings) {
    const std::string w = std::string(Trim(RealToTextE(1.5f))), x = std::string(Trim(RealToTextE(2.0f))),
                      y = std::string(Trim(RealToTextE(0.25f))), z = std::string(Trim(RealToTextE(1.0E7f)));
    const std::vector<std::string> rows{"R1", "R2"}, cols{"A", "B"};
    ASSERT_TRUE(CopyArrRealH(nullptr, table, 1, 2, 1, 2, "", rows, cols));
    EXPECT_EQ(clip(), "\tA\tB\r\nR1\t" + w + "\t" + x + "\r\nR2\t" + y + "\t" + z + "\r\n" + std::string(1, '\0'));
}

TEST_F(ClipboardTables, PasteOfTheExactShapeOnly) {
    std::vector<float> got(4, -1.0f);
    const std::string good = "1\t2\r\n3\t4\r\n";
    struct Case {
        std::string text;
        const char* refusal;  // null: accepted
    } cases[] = {
        {good, nullptr},
        {"1\t2\r\n3\t4", nullptr},
        {good + "\r\n", "ERR: Too many records in data"},
        {"1\t2\t\r\n3\t4\r\n", "ERR: Too many fields in record"},
        // Each field is one number read whole: blanks between the values
        // instead of TABs, a thousands comma or a decimal comma is invalid
        // data, never the number before it.
        {"1 2\r\n3\t4\r\n", "ERR: Invalid data 1 2"},
        {"1\t1,000\r\n3\t4\r\n", "ERR: Invalid data 1,000"},
        {"1\t2\r\n3\t55,5\r\n", "ERR: Invalid data 55,5"},
        {"1\t2/3\r\n3\t4\r\n", "ERR: Invalid data 2/3"},
        {" 1 \t2 \r\n 3\t4\r\n", nullptr},  // blanks around a number
        {"1\tabc\r\n3\t4\r\n", "ERR: Invalid data abc"},
        {"", "ERR: Too few records in data"},
        {"1\t2\n\r3\t4", "ERR: Too few fields in record"},  // LF CR ends two records
        {"1\t2\r\n3\t4\0\r\n9\t9", nullptr},              // not parsed after the NUL
    };
    for (const Case& c : cases) {
        test::headless().console.clear();
        std::fill(got.begin(), got.end(), -1.0f);
        EXPECT_EQ(ParseRealArray(c.text, got, 1, 2, 1, 2), c.refusal == nullptr) << c.text;
        if (c.refusal) {
            EXPECT_NE(console().find(c.refusal), std::string::npos) << c.text;
            EXPECT_EQ(got, std::vector<float>(4, -1.0f)) << "a refused paste leaves the array: " << c.text;
        } else {
            EXPECT_EQ(got, (std::vector<float>{1, 3, 2, 4})) << c.text;
        }
    }
    // A blank line is a record: 0.0 in a one-column table.
    std::vector<float> col(3, -1.0f);
    EXPECT_TRUE(ParseRealArray("5\r\n\r\n7\r\n", col, 1, 3, 1, 1));
    EXPECT_EQ(col, (std::vector<float>{5, 0, 7}));
    // The table's values as the copy writes them paste back.
    std::string text;
    for (int r = 0; r < 2; ++r)
        text += std::string(Trim(RealToTextE(table[static_cast<std::size_t>(r)]))) + "\t" +
                std::string(Trim(RealToTextE(table[static_cast<std::size_t>(r + 2)]))) + "\r\n";
    side.clipboard.put_raw(text + std::string(1, '\0'));
    EXPECT_TRUE(PasteArrReal(nullptr, got, 1, 2, 1, 2));
    EXPECT_EQ(got, table);
}

TEST_F(ClipboardTables, SizeLimits) {
    // 49152 bytes are accepted, 49153 are too large.
    std::vector<float> one(1);
    std::string text = "1" + std::string(kClipTextMax - 2, ' ') + std::string(1, '\0');
    ASSERT_EQ(text.size(), kClipTextMax);
    side.clipboard.put_raw(text);
    EXPECT_TRUE(PasteArrReal(nullptr, one, 1, 1, 1, 1));
    EXPECT_EQ(one[0], 1.0f);
    side.clipboard.put_raw(text + " ");
    EXPECT_FALSE(PasteArrReal(nullptr, one, 1, 1, 1, 1));
    EXPECT_NE(console().find("Clipboard contents too large for target."), std::string::npos);

    // A table whose text does not fit: nothing is copied.
    side.clipboard.put_raw("before");
    std::vector<float> big(6000, 1234.567f);
    EXPECT_FALSE(CopyArrRealH(nullptr, big, 1, 6000, 1, 1, "", {}, {}));
    const std::string c = console();
    const auto a = c.find("Insufficient space in buffer"), b = c.find("Error in source string"),
               m = c.find("Out of memory for clipboard function");
    EXPECT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, m);
    EXPECT_EQ(clip(), "before");
}

TEST_F(ClipboardTables, ClipboardFailures) {
    std::vector<float> one(1, 3.0f);
    side.clipboard.fail_next_open();
    EXPECT_FALSE(CopyArrRealH(nullptr, one, 1, 1, 1, 1, "", {}, {}));
    EXPECT_NE(console().find("OpenClipboard failed"), std::string::npos);
    side.clipboard.fail_next_open();
    EXPECT_FALSE(PasteArrReal(nullptr, one, 1, 1, 1, 1));
    EXPECT_NE(console().find("Clipboard access failed"), std::string::npos);
    side.clipboard.clear_contents();
    EXPECT_FALSE(PasteArrReal(nullptr, one, 1, 1, 1, 1));
    EXPECT_NE(console().find("Clipboard access failed - no CF_TEXT data?"), std::string::npos);
    EXPECT_EQ(one[0], 3.0f);
}

TEST_F(ClipboardTables, RecordAndFieldSteps) {
    std::size_t pos = 0;
    std::string rec;
    const std::string_view t = "a\r\nb\rc\n";
    EXPECT_EQ(NextClipRecord(t, pos, rec), 1);
    EXPECT_EQ(rec, "a");
    EXPECT_EQ(NextClipRecord(t, pos, rec), 1);
    EXPECT_EQ(rec, "b");
    EXPECT_EQ(NextClipRecord(t, pos, rec), 1);
    EXPECT_EQ(NextClipRecord(t, pos, rec), -2);
    std::size_t fp = 0;
    std::string f;
    EXPECT_EQ(NextClipField("x\t\ty", fp, f), 1);
    EXPECT_EQ(NextClipField("x\t\ty", fp, f), 0);
    EXPECT_EQ(NextClipField("x\t\ty", fp, f), 1);
    EXPECT_EQ(NextClipField("x\t\ty", fp, f), -1);
}

}  // namespace
