#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/MessageBoxFlags.h"
#include "ui/MessageBoxLayout.h"

namespace {

// The box as the template makes it at 96 DPI, in pixels.
constexpr MessageBoxTemplate kBox = {54, 9, 32, 75, 23, 58, 276, 120, 6};

// Six pixels per character, seven in the bold font; thirteen high. Remembers every call.
struct FakeMeasure {
    // Both lists grow by one entry per call, so the same index in each describes the same
    // measurement.
    std::vector<std::string> texts;
    std::vector<bool> bold;
    MeasureTextFn Fn() {
        // The function refers to this object and does not copy it, so the FakeMeasure must outlive
        // the function it returns.
        return [this](const char* text, bool isBold) {
            texts.push_back(text);
            bold.push_back(isBold);
            return LineExtent{static_cast<int>(std::strlen(text)) * (isBold ? 7 : 6), 13};
        };
    }
};

MessageBoxLayout LayOut(const char* message, uint32_t flags, FakeMeasure* measure = nullptr) {
    FakeMeasure local;
    // Callers that do not care about the calls get a local recorder, which lives until the layout
    // has been computed.
    if (!measure) measure = &local;
    MessageText text;
    SplitMessageText(message, &text);
    return LayOutMessageBox(text, flags, kBox, measure->Fn());
}

// Takes a position and a size, not four edges, so the expected values can be written as the sums
// in the tests' comments.
void ExpectRect(const PwRect& r, int x, int y, int width, int height, const char* what) {
    EXPECT_EQ(r.left, x) << what;
    EXPECT_EQ(r.top, y) << what;
    EXPECT_EQ(r.Width(), width) << what;
    EXPECT_EQ(r.Height(), height) << what;
}

TEST(SplitMessageText, LinesAtEveryLineBreak) {
    // Null and empty text both give one empty line, never zero lines. A break at the very end
    // opens another empty line, and two breaks in a row keep the empty line between them.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {nullptr, {""}},          {"", {""}}, {"one", {"one"}}, {"a\n\nb", {"a", "", "b"}},
        {"ends\n", {"ends", ""}},
    };
    for (const Case& c : cases) {
        MessageText text;
        SplitMessageText(c.text, &text);
        std::vector<std::string> lines;
        // Lines are offsets and lengths into one buffer and are not terminated one by one, so each
        // must be cut out by its length.
        for (int k = 0; k < text.lineCount; ++k)
            lines.emplace_back(text.buffer + text.lineStart[k], text.lineLength[k]);
        EXPECT_EQ(lines, c.lines) << (c.text ? c.text : "null");
    }
}

TEST(SplitMessageText, MoreThanSixteenLinesEndAfterTheSixteenth) {
    std::string message;
    for (int k = 0; k < 20; ++k) message += "L" + std::to_string(k) + "\n";
    MessageText text;
    SplitMessageText(message.c_str(), &text);
    // An assertion that stops the test, since index 15 below is only meaningful when sixteen lines
    // exist.
    ASSERT_EQ(text.lineCount, 16);
    EXPECT_EQ(std::string(text.buffer + text.lineStart[15], text.lineLength[15]), "L15");
    // The breaks stay in the buffer, so the text from lineStart[1] on can be read as one string
    // holding all further lines.
    EXPECT_EQ(std::string(text.buffer + text.lineStart[1]).substr(0, 3), "L1\n");
    EXPECT_EQ(std::string(text.buffer).find("L16"), std::string::npos)
        << "the rest of the message, shown from line 1 on, stops at line 16";
}

TEST(SplitMessageText, LongTextIsCutAt2047BytesWithoutReadingFurther) {
    // No terminator anywhere: reading past 2047 bytes would leave the allocation.
    const size_t size = 3000;
    std::unique_ptr<char[]> raw(new char[size]);
    std::memset(raw.get(), 'x', size);
    // The break splits the text into 100 bytes and the rest. The second line starts at 101, after
    // the break, and ends at the cut: 2047 - 101 = 1946 bytes.
    raw[100] = '\n';
    MessageText text;
    SplitMessageText(raw.get(), &text);
    EXPECT_EQ(std::strlen(text.buffer), 2047u);
    ASSERT_EQ(text.lineCount, 2);
    EXPECT_EQ(text.lineLength[0], 100);
    EXPECT_EQ(text.lineLength[1], 2047 - 101);
}

TEST(LayOutMessageBox, OneLineIsCentredOnTheIconAndKeepsTheTemplateHeight) {
    MessageBoxLayout l = LayOut("Hello", MBF_INFORMATION | MBF_OK);
    // w0 = 5 * 6 + 8 = 38, h0 = 13 + 1 + 2 = 16, centred: 9 + (32 - 16) / 2.
    ExpectRect(l.firstLine, 54, 17, 38, 16, "first line");
    EXPECT_FALSE(l.hasFurtherLines);
    EXPECT_EQ(l.buttonTop, 58);
    EXPECT_EQ(l.height, 120);
    // Wider of 54 + 2 * 16 + 38 = 124 and one button 75 + 7 + 23 = 105.
    EXPECT_EQ(l.width, 124);
    EXPECT_TRUE(l.buttonShown[MBB_OK]);
    EXPECT_FALSE(l.buttonShown[MBB_CANCEL] || l.buttonShown[MBB_YES] || l.buttonShown[MBB_NO]);
    EXPECT_EQ(l.buttonLeft[MBB_OK], (124 - 6 - 75) / 2);
    EXPECT_EQ(l.defaultButton, MBB_OK);
}

// Without an icon the text's margins to the left and right of the client area are equal (the
// measured widths carry 8 pixels of padding beyond the text), for one line, two lines and more.
TEST(LayOutMessageBox, WithoutAnIconTheTextStandsInTheMiddle) {
    const struct {
        const char* text;
        int textWidth;  // the widest line's characters times 6
    } cases[] = {{"Hello", 30},
                 {"Saved.\nAll 12 windows were placed again.", 198},
                 {"Title\na\nbb\n\ndddd", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MessageBoxLayout l = LayOut(c.text, MBF_OK);
        const int client = l.width - kBox.clientWidthLoss;
        const int left = l.firstLine.left;
        EXPECT_LE(std::abs(left - (client - left - c.textWidth)), 1)
            << "left margin " << left << ", right " << client - left - c.textWidth;
        if (l.hasFurtherLines) {
            EXPECT_EQ(l.furtherLines.left, left);
        }
        const MessageBoxLayout withIcon = LayOut(c.text, MBF_QUESTION | MBF_OK);
        EXPECT_EQ(withIcon.firstLine.left, kBox.textLeft) << "beside an icon, in its column";
        EXPECT_EQ(withIcon.width, l.width) << "the box keeps its size";
    }
}

TEST(LayOutMessageBox, TwoLinesAreCentredTogetherAndALongLineWidensTheBox) {
    MessageBoxLayout l =
        LayOut("Error initializing the application!\nError code 0x0000F016.", MBF_ERROR | MBF_OK);
    // h0 = 16, h1 = 14, d = (32 - 14 - 16) / 2 = 1.
    ExpectRect(l.firstLine, 54, 10, 35 * 6 + 8, 16, "first line");
    ASSERT_TRUE(l.hasFurtherLines);
    // The spare pixel d moves both lines: the first starts at 9 + 1 and the second follows
    // directly at 10 + 16 = 26.
    ExpectRect(l.furtherLines, 54, 9 + 16 + 1, 22 * 6 + 8, 14, "second line");
    // The first line has 35 characters and the break takes one more.
    EXPECT_EQ(l.furtherTextOffset, 36);
    EXPECT_EQ(l.height, 120) << "9 + 16 + 8 + 14 = 47 fits above the buttons at 58";
    EXPECT_EQ(l.width, 54 + 2 * 16 + 218);
}

TEST(LayOutMessageBox, FiveLinesWithEmphasisGrowTheBoxDownwards) {
    FakeMeasure measure;
    MessageBoxLayout l =
        LayOut("Title\na\nbb\n\ndddd", MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD, &measure);
    // The order of the calls is checked too: one per line, from top to bottom.
    EXPECT_EQ(measure.texts, (std::vector<std::string>{"Title", "a", "bb", " ", "dddd"}))
        << "an empty line is measured as a space";
    EXPECT_EQ(measure.bold, (std::vector<bool>{true, false, false, false, false}));
    // Bold first line 5 * 7 + 8 = 43 is the widest; the rest is 4 lines of 14.
    ExpectRect(l.firstLine, 54, 9, 43, 16, "first line");
    ASSERT_TRUE(l.hasFurtherLines);
    // The rectangle takes the overall widest line, 43, although "dddd" alone would need 4 * 6 + 8
    // = 32. In the two-line test above the second line keeps its own width.
    ExpectRect(l.furtherLines, 54, 25, 43, 56, "further lines");
    EXPECT_EQ(l.furtherTextOffset, 6);
    // need = 9 + 16 + 8 + 56 = 89: the buttons move down 31 and the box grows 31.
    EXPECT_EQ(l.buttonTop, 89);
    EXPECT_EQ(l.height, 151);
    EXPECT_EQ(l.width, 54 + 2 * 16 + 43);
}

TEST(LayOutMessageBox, ButtonSetsPlacesAndDefaultButton) {
    constexpr int kNone = -1;
    struct Case {
        // Raw numbers allow combinations that make no proper set, such as no button set, two sets
        // at once or a default bit for a hidden button.
        uint32_t flags;
        int width;
        int ok, cancel, yes, no;  // left edges, kNone when hidden
        int defaultButton;
        const char* why;
    } cases[] = {
        // "Go?" is 3 * 6 + 8 = 26 wide (29 bold): the text asks for 54 + 32 + 26 = 112.
        {0x10, 112, 15, kNone, kNone, kNone, MBB_OK, "OK: centred in the client width 106"},
        {0x111, 115, 17, kNone, kNone, kNone, MBB_OK, "error, OK, bold first line"},
        {0x128, 187, 12, 94, kNone, kNone, MBB_OK, "two buttons widen to 2 * 82 + 23"},
        {0x588, 269, kNone, 175, 11, 93, MBB_CANCEL, "three buttons widen to 3 * 82 + 23"},
        {0x40, 187, kNone, kNone, 13, 95, MBB_YES, "Yes and No, a quarter button apart"},
        {0x40 | 0x1000, 187, kNone, kNone, 13, 95, MBB_NO, "No chosen"},
        {0x20 | 0x400, 187, 12, 94, kNone, kNone, MBB_CANCEL, "Cancel chosen"},
        {0x80 | 0x800 | 0x1000, 269, kNone, 175, 11, 93, MBB_YES, "the first default bit wins"},
        {0x10 | 0x1000, 112, 15, kNone, kNone, kNone, MBB_OK, "a hidden No is never default"},
        {0x80 | 0x200, 269, kNone, 175, 11, 93, MBB_YES, "a hidden OK is never default"},
        {0x0, 112, 15, kNone, kNone, kNone, MBB_OK, "no set named: OK"},
        {0x30, 187, 12, 94, kNone, kNone, MBB_OK, "two sets named: the larger"},
    };
    for (const Case& c : cases) {
        MessageBoxLayout l = LayOut("Go?", c.flags);
        SCOPED_TRACE(c.why);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, 120);
        // The order must follow the MBB_ numbering, because b indexes this array and the layout's
        // arrays alike.
        const int lefts[4] = {c.ok, c.cancel, c.yes, c.no};
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(l.buttonShown[b], lefts[b] != kNone) << "button " << b;
            // A hidden button has no expected place, so its left edge is not compared.
            if (lefts[b] != kNone) {
                EXPECT_EQ(l.buttonLeft[b], lefts[b]) << "button " << b;
            }
        }
        EXPECT_EQ(l.buttonTop, 58);
        EXPECT_EQ(l.defaultButton, c.defaultButton);
    }
}

TEST(MessageBoxIcon, OnlyASingleKnownIconBit) {
    // The icon comes from the low four bits, and exactly one of them must be set: 0x588 gives 8
    // whatever its higher bits say, while 0x13 has two icon bits and gives 0.
    struct Case {
        uint32_t flags, icon;
    } cases[] = {{0x111, 1}, {0x12, 2}, {0x114, 4}, {0x588, 8}, {0x10, 0}, {0x13, 0}, {0xF, 0}};
    for (const Case& c : cases) EXPECT_EQ(MessageBoxIcon(c.flags), c.icon) << c.flags;
}

}  // namespace
