// MatchEntry: every mode for caption, class and program, caption parts, empty patterns.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Match.h"
#include "engine/Records.h"

namespace {

// A caption as the Window Properties dialog stores it: the first separator becomes a zero.
void SetSplitCaption(WindowEntry& entry, const char* text, MatchMode mode) {
    // The whole pattern goes into the entry first and is cut there. For "Invoice^Copy" the
    // separator at index 7 becomes a zero and captionLength becomes 7, while "Copy" stays in the
    // field behind the zero as the second part.
    SetCaption(entry, text, mode);
    // A pattern without a separator keeps the length that SetCaption gave it. Only the first '^'
    // is replaced, so a later one would remain ordinary text of the second part.
    if (char* separator = std::strchr(entry.caption, '^')) {
        *separator = '\0';
        entry.captionLength = static_cast<int16_t>(separator - entry.caption);
    }
}

// The mode is a plain int so that rows can carry numbers that stand for no known mode, such as 5
// and -1.
struct CaptionCase {
    const char* pattern;
    int mode;
    const char* caption;
    bool fits;
};

TEST(MatchEntry, CaptionModes) {
    // The rows pair fits with near misses, such as one character too many, one too few or a
    // trailing space. With two parts, "Contains" needs both of them in either order, and "Does not
    // contain" refuses a caption only when both occur, so "Invoice 3" still fits. An unknown mode
    // fits whatever the text, and so does an empty pattern, even under "Does not contain".
    const CaptionCase cases[] = {
        {"Untitled - Notepad", MM_MATCHES, "Untitled - Notepad", true},
        {"Untitled - Notepad", MM_MATCHES, "Untitled - Notepad2", false},
        {"Untitled - Notepad", MM_MATCHES, "Untitled - Notepa", false},
        {"Untitled - Notepad", MM_MATCHES, "untitled - notepad", false},
        {"Untitled", MM_BEGINS_WITH, "Untitled - Notepad", true},
        {"Untitled", MM_BEGINS_WITH, "Untitle", false},
        {"Untitled", MM_BEGINS_WITH, "Untitled", true},
        {"Untitled", MM_BEGINS_WITH, "My Untitled", false},
        {"- Notepad", MM_ENDS_WITH, "a.txt - Notepad", true},
        {"- Notepad", MM_ENDS_WITH, "- Notepad", true},
        {"- Notepad", MM_ENDS_WITH, "Notepad", false},
        {"- Notepad", MM_ENDS_WITH, "a.txt - Notepad ", false},
        {"Invoice^Copy", MM_CONTAINS, "Copy of Invoice 3", true},
        {"Invoice^Copy", MM_CONTAINS, "Invoice 3", false},
        {"Invoice^Copy", MM_CONTAINS, "Copy 3", false},
        {"Invoice^Copy", MM_NOT_CONTAINS, "Invoice 3", true},
        {"Invoice^Copy", MM_NOT_CONTAINS, "Copy of Invoice 3", false},
        {"Invoice^Copy", MM_NOT_CONTAINS, "Nothing", true},
        {"voice", MM_CONTAINS, "Invoice 3", true},
        {"voice", MM_NOT_CONTAINS, "Invoice 3", false},
        {"Anything", 5, "Something else", true},
        {"Anything", -1, "Something else", true},
        {"", MM_MATCHES, "Whatever", true},
        {"", MM_NOT_CONTAINS, "Whatever", true},
    };
    for (const CaptionCase& c : cases) {
        WindowEntry entry = {};
        // The pattern is stored under a valid mode and the row's mode is written over it
        // afterwards, so unknown numbers reach the field directly.
        SetSplitCaption(entry, c.pattern, MM_MATCHES);
        entry.captionMode = static_cast<int8_t>(c.mode);
        // The zeroed entry has empty class and program patterns, which fit anything, so the result
        // depends on the caption alone.
        EXPECT_EQ(MatchEntry(entry, c.caption, "Cls", "C:\\p.exe", MATCH_ALL), c.fits)
            << "pattern '" << c.pattern << "' mode " << c.mode << " caption '" << c.caption << "'";
        // With the caption scope, empty class and program values must give the same answer.
        EXPECT_EQ(MatchEntry(entry, c.caption, "", "", MATCH_CAPTION), c.fits);
    }
}

// One row serves both the class test and the program test, so value is a window class in one and a
// program path in the other.
struct TextCase {
    const char* pattern;
    int mode;
    const char* value;
    bool fits;
};

// Class and program follow the same rules, with "Contains" and "Does not contain" using the
// whole pattern: a separator character is an ordinary character there.
const TextCase kTextCases[] = {
    {"Notepad", MM_MATCHES, "Notepad", true},
    {"Notepad", MM_MATCHES, "Notepad++", false},
    {"Note", MM_BEGINS_WITH, "Notepad", true},
    {"Note", MM_BEGINS_WITH, "Not", false},
    {"pad", MM_ENDS_WITH, "Notepad", true},
    {"pad", MM_ENDS_WITH, "pa", false},
    {"tep", MM_CONTAINS, "Notepad", true},
    {"tep", MM_CONTAINS, "Note", false},
    {"a^b", MM_CONTAINS, "xa^by", true},
    {"a^b", MM_CONTAINS, "a b", false},
    {"tep", MM_NOT_CONTAINS, "Notepad", false},
    {"tep", MM_NOT_CONTAINS, "Word", true},
    {"X", 9, "Y", true},
    {"", MM_MATCHES, "Y", true},
};

TEST(MatchEntry, ClassModes) {
    for (const TextCase& c : kTextCases) {
        // A fresh entry for each row keeps the caption and program patterns empty, so only the
        // class can make the match fail.
        WindowEntry entry = {};
        SetClass(entry, c.pattern, static_cast<MatchMode>(c.mode));
        EXPECT_EQ(MatchEntry(entry, "Caption", c.value, "C:\\p.exe", MATCH_ALL), c.fits)
            << "class pattern '" << c.pattern << "' mode " << c.mode << " value '" << c.value
            << "'";
        // The caption scope never looks at the class.
        EXPECT_TRUE(MatchEntry(entry, "Caption", c.value, "C:\\p.exe", MATCH_CAPTION));
    }
}

TEST(MatchEntry, ProgramModes) {
    for (const TextCase& c : kTextCases) {
        WindowEntry entry = {};
        SetProgram(entry, c.pattern, static_cast<MatchMode>(c.mode));
        // "Caption" and "Cls" meet empty patterns here, which leaves the program value to decide.
        // The table is the one the class test uses, so a rule changed for one field but not for
        // the other fails one of the two tests.
        EXPECT_EQ(MatchEntry(entry, "Caption", "Cls", c.value, MATCH_ALL), c.fits)
            << "program pattern '" << c.pattern << "' mode " << c.mode << " value '" << c.value
            << "'";
    }
}

TEST(MatchEntry, AllThreePatternsMustFit) {
    WindowEntry entry = {};
    SetCaption(entry, "Untitled - Notepad", MM_MATCHES);
    SetClass(entry, "Notepad", MM_MATCHES);
    // Matching the end of the path lets the pattern leave out the folder: "C:\w\notepad.exe" fits
    // and "C:\w\write.exe" does not.
    SetProgram(entry, "notepad.exe", MM_ENDS_WITH);
    // The first call fits in all three fields. Each of the next three spoils exactly one of them
    // (class, program, caption), so a field that was ignored would show up as a wrong success.
    EXPECT_TRUE(MatchEntry(entry, "Untitled - Notepad", "Notepad", "C:\\w\\notepad.exe", 3));
    EXPECT_FALSE(MatchEntry(entry, "Untitled - Notepad", "Edit", "C:\\w\\notepad.exe", 3));
    EXPECT_FALSE(MatchEntry(entry, "Untitled - Notepad", "Notepad", "C:\\w\\write.exe", 3));
    EXPECT_FALSE(MatchEntry(entry, "Untitled", "Notepad", "C:\\w\\notepad.exe", 3));
}

TEST(MatchEntry, EmptyPatternsFitEveryWindowWhateverTheirModes) {
    // The range runs past the known modes on both sides, since the caption table above already
    // treats -1 and 5 as unknown.
    for (int mode = -1; mode <= 6; ++mode) {
        WindowEntry entry = {};
        entry.captionMode = entry.classMode = entry.programMode = static_cast<int8_t>(mode);
        EXPECT_TRUE(MatchEntry(entry, "Any", "Class", "C:\\a.exe", MATCH_ALL)) << mode;
    }
}

// The Explorer-only ignore template keeps classLength 0 beside its class text; "Does not
// contain" must still use the whole text.
TEST(MatchEntry, SpecialTemplates) {
    WindowEntry special[3];
    // The builder fills the array, and the ST_ constants then serve as indexes into it. The name
    // passed in is the caption that the Explorer template accepts below, while "Documents" with
    // the same class is refused.
    BuildSpecialTemplates(special, "Windows Explorer");
    EXPECT_TRUE(MatchEntry(special[ST_EXPLORER], "Windows Explorer", "CabinetWClass", "x", 3));
    EXPECT_FALSE(MatchEntry(special[ST_EXPLORER], "Documents", "CabinetWClass", "x", 3));
    EXPECT_TRUE(MatchEntry(special[ST_NOT_EXPLORER_IGNORE], "Notes", "Notepad", "x", 3));
    EXPECT_FALSE(MatchEntry(special[ST_NOT_EXPLORER_IGNORE], "Docs", "CabinetWClass", "x", 3));
    EXPECT_TRUE(MatchEntry(special[ST_FREEZE], "Anything", "Any", "x", 3));
}

// A caption of 259 bytes has no room for a second part, which then counts as empty.
TEST(MatchEntry, FullLengthCaptionHasAnEmptySecondPart) {
    WindowEntry entry = {};
    std::string pattern(259, 'a');
    SetCaption(entry, pattern.c_str(), MM_CONTAINS);
    // The caption is 260 bytes, an 'x' and then the pattern, so the first part is found at offset
    // 1. The empty second part must not prevent the fit.
    EXPECT_TRUE(MatchEntry(entry, ("x" + pattern).c_str(), "", "", MATCH_CAPTION));
    entry.captionMode = MM_NOT_CONTAINS;
    // "short" lacks the 259-byte first part, so "Does not contain" is met even though the second
    // part is empty.
    EXPECT_TRUE(MatchEntry(entry, "short", "", "", MATCH_CAPTION));
}

// Damaged files: an unterminated pattern field or a length beyond the text never reads past the
// field, and still compares sensibly.
TEST(MatchEntry, DamagedFieldsStayInsideTheEntry) {
    WindowEntry entry = {};
    // Every byte of the field is filled, leaving no terminator, and the length below claims far
    // more text than the field holds.
    std::memset(entry.windowClass, 'c', sizeof(entry.windowClass));
    entry.classLength = 32000;
    for (int mode = 0; mode <= 4; ++mode) {
        entry.classMode = static_cast<int8_t>(mode);
        // The result is dropped on purpose: these calls only exercise the reads in each mode, and
        // the checks on the result follow below.
        MatchEntry(entry, "t", "ccc", "p", MATCH_ALL);
    }
    entry.classMode = MM_BEGINS_WITH;
    // Three characters are shorter than the pattern, so it cannot be their beginning. The 200
    // characters in the next check do fit, which shows that the compared length is limited by the
    // field and not by the stored 32000.
    EXPECT_FALSE(MatchEntry(entry, "t", "ccc", "p", MATCH_ALL));
    EXPECT_TRUE(MatchEntry(entry, "t", std::string(200, 'c').c_str(), "p", MATCH_ALL));

    WindowEntry caption = {};
    // Here captionLength stays 0 beside a full field. The pattern must still count as text,
    // because an empty one would fit "aaa" in both modes below.
    std::memset(caption.caption, 'a', sizeof(caption.caption));
    caption.captionMode = MM_CONTAINS;
    EXPECT_FALSE(MatchEntry(caption, "aaa", "", "", MATCH_CAPTION));
    caption.captionMode = MM_MATCHES;
    EXPECT_FALSE(MatchEntry(caption, "aaa", "", "", MATCH_CAPTION));
}

TEST(MatchEntry, FindMatchingEntryTakesTheFirstInListOrder) {
    WindowEntry entries[3] = {};
    SetCaption(entries[0], "Other", MM_MATCHES);
    SetCaption(entries[1], "Untitled", MM_BEGINS_WITH);
    SetCaption(entries[2], "Untitled - Notepad", MM_MATCHES);
    // Entries 1 and 2 both fit this window and the lower index wins, although entry 2 is the more
    // exact match. With a count of 1 only "Other" is looked at, and the result is -1.
    EXPECT_EQ(FindMatchingEntry(entries, 3, "Untitled - Notepad", "Notepad", "p"), 1);
    EXPECT_EQ(FindMatchingEntry(entries, 1, "Untitled - Notepad", "Notepad", "p"), -1);
    EXPECT_EQ(FindMatchingEntry(entries, 3, "Nothing", "Notepad", "p"), -1);
}

}  // namespace
