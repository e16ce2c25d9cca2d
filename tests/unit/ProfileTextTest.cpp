/*
 * Exercises the text form of a profile in both directions. WriteProfileText turns a record into
 * sections of key = value lines; ReadProfileText parses such lines into a ProfileText, whose
 * entries then replace a whole record or are appended to its lists. The round-trip tests compare
 * raw bytes with memcmp, so lengths, modes and the bytes behind a terminator count as well as the
 * visible text. The refusal tests check the message and that no partial result is left. A fixed
 * Latin-1 codec keeps the outcome independent of the system's code page.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/ProfileText.h"
#include "engine/Records.h"

namespace {

const Latin1Codec kLatin1;

// The caption's two parts as the Window Properties dialog stores them.
void SetCaptionParts(WindowEntry& entry, const std::string& first, const std::string& second,
                     MatchMode mode) {
    std::memset(entry.caption, 0, sizeof(entry.caption));
    std::memcpy(entry.caption, first.data(), first.size());
    // The second part starts behind the zero byte that ends the first: with Foo and Bar, Foo takes
    // offsets 0 to 2, Bar 4 to 6, and captionLength is 3. The caller keeps both parts together
    // within 258 bytes, which leaves room for the two zero bytes.
    std::memcpy(entry.caption + first.size() + 1, second.data(), second.size());
    entry.captionLength = static_cast<int16_t>(first.size());
    entry.captionMode = mode;
}

// fill is a plain function pointer, which the lambdas in the table convert to because they capture
// nothing. It expects a zeroed entry and sets just the fields its case needs.
struct EntryCase {
    const char* what;
    void (*fill)(WindowEntry&);
};

// Between them every field, every mode, every flag and the values no word names.
const EntryCase kEntries[] = {
    {"a plain template",
     [](WindowEntry& e) {
         SetCaption(e, "Untitled - Notepad", MM_MATCHES);
         SetClass(e, "Notepad", MM_MATCHES);
         SetProgram(e, "C:\\Windows\\notepad.exe", MM_BEGINS_WITH);
         e.actionFlags = AF_MOVE | AF_SIZE | AF_TEXT_DELAY;
         e.x = 10, e.y = 20, e.width = 640, e.height = 480;
         e.textDelayMs = 2000, e.timeDelayMs = 1000;
     }},
    {"a caption in two parts",
     [](WindowEntry& e) {
         SetCaptionParts(e, "Foo", "Bar", MM_CONTAINS);
         SetClass(e, "Cls", MM_ENDS_WITH);
         SetProgram(e, "tool", MM_NOT_CONTAINS);
     }},
    {"only a second part, not contained",
     [](WindowEntry& e) { SetCaptionParts(e, "", "Bar", MM_NOT_CONTAINS); }},
    {"parts that fill the field",
     [](WindowEntry& e) {
         // 128 bytes, a zero and 130 more make 259, so the last of the 260 bytes is the final
         // terminator.
         SetCaptionParts(e, std::string(128, 'a'), std::string(130, 'b'), MM_CONTAINS);
     }},
    {"the longest texts",
     [](WindowEntry& e) {
         SetCaption(e, std::string(259, 'c').c_str(), MM_BEGINS_WITH);
         SetClass(e, std::string(127, 'k').c_str(), MM_CONTAINS);
         SetProgram(e, std::string(259, 'p').c_str(), MM_ENDS_WITH);
         // One byte short of the field, whose last byte is still zero from the new record. A
         // completely filled field would have no end, and export refuses it.
         std::memset(e.command, 'x', 259);
         e.actionFlags = AF_EXECUTE;
     }},
    {"texts that need quoting",
     [](WindowEntry& e) {
         // Unquoted values lose their outer spaces on reading, so this text has to be quoted, with
         // its inner quotes and backslash escaped.
         SetCaption(e, "  \"quoted\" \\ back\tslash \x01\x1f\x7f ", MM_MATCHES);
         SetClass(e, "# not a comment ; = [x]", MM_MATCHES);
         SetProgram(e, "C:\\Program Files\\Caf\xE9\\\xFF.exe", MM_MATCHES);
         // A raw line break would end the value, so both end-of-line bytes have to travel as
         // escapes.
         CopyTextField(e.command, sizeof(e.command), "\"C:\\a b\\run.cmd\";-x \"y\"\n\r");
     }},
    {"every action flag and bits no word names",
     [](WindowEntry& e) {
         e.actionFlags = 0x0001FFFF | 0x00100000 | 0x80000000;
         e.lastState = STATE_MAXIMIZED;
         e.viewMode = 4, e.iconSize = 48;
     }},
    {"values outside the words",
     [](WindowEntry& e) {
         // The setters come first because they also store mode and length, which later lines
         // overwrite with values that have no word or do not fit the text.
         SetCaption(e, "Odd", MM_MATCHES);
         e.captionMode = 7;
         SetClass(e, "CabinetWClass", MM_NOT_CONTAINS);
         e.classLength = 0;  // as the non-Explorer ignore template stores it
         e.programMode = -1;
         // "Odd" has 3 characters, so this length cannot be worked out from the caption and must
         // be written as a key of its own; a length that matches its text is left out.
         e.captionLength = -5;
         e.programLength = 32767;
         e.lastState = 99;
         e.x = INT32_MIN, e.y = INT32_MAX, e.width = -1, e.height = 0;
         e.textDelayMs = -7, e.timeDelayMs = INT32_MAX;
         e.viewMode = -3, e.iconSize = INT32_MIN;
     }},
    {"each show state",
     [](WindowEntry& e) {
         e.lastState = STATE_MINIMIZED;
         e.actionFlags = AF_MINIMIZE | AF_RESTORE | AF_MAXIMIZE;
     }},
    {"normal state", [](WindowEntry& e) { e.lastState = STATE_NORMAL; }},
    {"an empty entry", [](WindowEntry&) {}},
};

class ProfileTextTest : public ::testing::Test {
  protected:
    std::string Export(const ProfileRecord& record, bool withWindows = true) {
        std::string text;
        TextError error;
        EXPECT_TRUE(WriteProfileText(record, withWindows, kLatin1, &text, &error)) << error.message;
        return text;
    }
    // Imports a whole-profile text into a record of its own.
    std::unique_ptr<ProfileRecord> Import(const std::string& text) {
        ProfileText parsed;
        TextError error;
        EXPECT_TRUE(ReadProfileText(text, kLatin1, &parsed, &error)) << error.message;
        // A [profile] section marks the text as a whole profile; export writes one even when the
        // windows are left out.
        EXPECT_TRUE(parsed.wholeProfile);
        auto record = std::make_unique<ProfileRecord>();
        ReplaceWithProfileText(parsed, record.get());
        return record;
    }

    // make_unique zeroes the new record, so untouched slots can be compared byte for byte.
    std::unique_ptr<ProfileRecord> profile = std::make_unique<ProfileRecord>();
};

// Every entry of the table in both lists, the switches and a trigger that uses every part:
// import gives the same bytes (the run-time handle and the selection mark aside), and export of
// the import gives the same text.
TEST_F(ProfileTextTest, EveryFieldRoundTrips) {
    int count = 0;
    for (const EntryCase& entryCase : kEntries) {
        for (WindowEntry* list : {profile->windows, profile->templates}) {
            WindowEntry& entry = list[count];
            entryCase.fill(entry);
            entry.hwnd = 0x1234;
            entry.actionFlags |= AF_LIST_MARK;
        }
        ++count;
    }
    profile->windowCount = profile->templateCount = count;
    // Neither yes nor no, so it has to be written as a number to come back as 2.
    profile->enabled = 2;
    profile->explorerOnly = 1;
    // The hot key's low byte 0x48 is the key, 72 in the text, and the bits above it are the
    // modifiers, here 0xFF03: ctrl, alt and further bits that must survive too. 0x7FFFFFFF is the
    // screen value written as the word any.
    profile->trigger = {1, 0x00FF0348, 7, 1, -1280, 0x7FFFFFFF, 2304, 0x7FFFFFFF};

    const std::string text = Export(*profile);
    std::unique_ptr<ProfileRecord> back = Import(text);

    for (int i = 0; i < count; ++i)
        for (WindowEntry* list : {profile->windows, profile->templates}) {
            // Cleared after the export, not before, so the text was made from a record that still
            // held both values and had to drop them.
            list[i].hwnd = 0;
            list[i].actionFlags &= ~AF_LIST_MARK;
        }
    // Entry by entry first, so that a failure names its case; the comparison of the whole record
    // afterwards also covers the unused slots, counts, switches and trigger.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(0, std::memcmp(&profile->windows[i], &back->windows[i], sizeof(WindowEntry)))
            << kEntries[i].what;
        EXPECT_EQ(0, std::memcmp(&profile->templates[i], &back->templates[i], sizeof(WindowEntry)))
            << kEntries[i].what;
    }
    EXPECT_EQ(0, std::memcmp(profile.get(), back.get(), sizeof(ProfileRecord)));
    EXPECT_EQ(Export(*back), text);
}

TEST_F(ProfileTextTest, TheWrittenTextReadsLikeTheRule) {
    kEntries[0].fill(profile->templates[0]);
    profile->templateCount = 1;
    profile->enabled = 1;
    profile->trigger.hotKeyEnabled = 1;
    profile->trigger.hotKey = 0x0348;  // Ctrl+Alt+H
    profile->trigger.originX = 0x7FFFFFFF;
    const std::string text = Export(*profile);
    // The leading line breaks pin a section name to the start of a line, and the joined lines fix
    // the order of the keys right after it.
    for (const char* line :
         {"\n[profile]\nenabled = yes\nexplorer-only = no\n", "hotkey-key = 72\n",
          "hotkey-modifiers = alt ctrl\n", "screen-left = any\n", "screen-top = 0\n",
          "\n[template]\ncaption = \"Untitled - Notepad\"\ncaption-mode = matches\n",
          "program-mode = begins-with\n", "actions = move size text-delay\n", "state = none\n",
          "command = \"\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("\n[window]\n"), std::string::npos);
    EXPECT_EQ(text.find("-length"), std::string::npos) << "lengths that follow the text";
}

// A list is written only when it is asked for, and the largest lists survive whole.
TEST_F(ProfileTextTest, FullListsRoundTripAndTheWindowsListIsOptional) {
    for (int i = 0; i < kMaxWindowEntries; ++i) {
        SetCaption(profile->windows[i], ("Window " + std::to_string(i)).c_str(), MM_MATCHES);
        profile->windows[i].x = i;
    }
    for (int i = 0; i < kMaxTemplateEntries; ++i)
        SetClass(profile->templates[i], ("Class" + std::to_string(i)).c_str(), MM_CONTAINS);
    profile->windowCount = kMaxWindowEntries;
    profile->templateCount = 0x7FFFFFFF;  // clamped as everywhere
    std::unique_ptr<ProfileRecord> back = Import(Export(*profile));
    EXPECT_EQ(back->windowCount, kMaxWindowEntries);
    EXPECT_EQ(back->templateCount, kMaxTemplateEntries);
    EXPECT_EQ(0, std::memcmp(back->windows, profile->windows, sizeof(profile->windows)));
    EXPECT_EQ(0, std::memcmp(back->templates, profile->templates, sizeof(profile->templates)));

    back = Import(Export(*profile, false));
    EXPECT_EQ(back->windowCount, 0);
    EXPECT_EQ(back->templateCount, kMaxTemplateEntries);
}

// A record from elsewhere whose texts cannot be written exactly is refused, naming the entry.
TEST_F(ProfileTextTest, ExportRefusesWhatItCannotWriteExactly) {
    // A full field has no terminator. Collecting commands accepts one, but the text form could not
    // reproduce it, because the reader keeps a byte free for the terminator.
    struct Case {
        void (*damage)(WindowEntry&);
        const char* message;
    };
    const Case cases[] = {
        {[](WindowEntry& e) { std::memset(e.caption, 'a', sizeof(e.caption)); }, "its caption"},
        {[](WindowEntry& e) { std::memset(e.windowClass, 'a', sizeof(e.windowClass)); },
         "its class"},
        {[](WindowEntry& e) { std::memset(e.command, 'a', sizeof(e.command)); }, "its command"},
        {[](WindowEntry& e) {
             // The zero at offset 3 ends a valid first part, but the second, from offset 4, runs
             // to the end of the field without a terminator.
             std::memset(e.caption, 'b', sizeof(e.caption));
             e.caption[3] = 0;
             e.captionMode = MM_CONTAINS;
         },
         "its caption-second"},
    };
    for (const Case& c : cases) {
        auto record = std::make_unique<ProfileRecord>();
        record->templateCount = 3;
        c.damage(record->templates[2]);
        std::string text = "left over";
        TextError error;
        EXPECT_FALSE(WriteProfileText(*record, true, kLatin1, &text, &error));
        EXPECT_TRUE(text.empty());
        EXPECT_NE(error.message.find("Entry 3 of the Templates list"), std::string::npos)
            << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
    // The second part of a mode that does not read it is not written, so it cannot refuse.
    auto record = std::make_unique<ProfileRecord>();
    record->templateCount = 1;
    std::memset(record->templates[0].caption, 'b', sizeof(record->templates[0].caption));
    record->templates[0].caption[3] = 0;
    std::string text;
    TextError error;
    EXPECT_TRUE(WriteProfileText(*record, true, kLatin1, &text, &error)) << error.message;
    EXPECT_EQ(text.find("caption-second"), std::string::npos);
}

// What a person writes by hand: comments, unquoted texts, any letter case, CRLF, a byte-order
// mark, keys left out.
TEST_F(ProfileTextTest, HandWrittenFilesAreRead) {
    const std::string text =
        "\xEF\xBB\xBF# my rules\r\n"
        "; another comment\r\n"
        "\r\n"
        "  [Template]  \r\n"
        "Caption =   Caf\xC3\xA9 - Notepad  \r\n"
        "CAPTION-MODE = Ends-With\r\n"
        "actions = none\r\n"
        "[template]\n"
        "class=#32770\n"
        "actions = MOVE  activate\t8\n"
        "command = \"tool.exe;\\x09-a\"\n"
        "[window]\n";
    ProfileText parsed;
    TextError error;
    ASSERT_TRUE(ReadProfileText(text, kLatin1, &parsed, &error)) << error.message;
    EXPECT_FALSE(parsed.wholeProfile);
    ASSERT_EQ(parsed.entries.size(), 3u);
    const WindowEntry& first = parsed.entries[0].entry;
    EXPECT_STREQ(first.caption, "Caf\xE9 - Notepad");
    // 14 bytes after conversion: the accented e takes two bytes in the file and one in Latin-1.
    EXPECT_EQ(+first.captionLength, 14);
    EXPECT_EQ(first.captionMode, MM_ENDS_WITH);
    EXPECT_EQ(+first.actionFlags, 0u);
    // An entry's line is that of its section header, counted from 1 with comments and blank lines
    // included.
    EXPECT_EQ(parsed.entries[0].line, 4);
    const WindowEntry& second = parsed.entries[1].entry;
    EXPECT_STREQ(second.windowClass, "#32770");
    EXPECT_EQ(+second.classLength, 6);
    // Words and numbers may be mixed, parted by spaces or tabs; their bits are combined, and the 8
    // comes in as AF_LAST_SIZE.
    EXPECT_EQ(+second.actionFlags, AF_MOVE | AF_ACTIVATE | AF_LAST_SIZE);
    EXPECT_STREQ(second.command, "tool.exe;\t-a");
    EXPECT_EQ(parsed.entries[2].list, TL_WINDOWS);
    EXPECT_EQ(parsed.entries[2].line, 12);
}

struct BadCase {
    std::string text;
    int line;
    const char* message;
};

std::string Templates(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "[template]\n";
    return text;
}

// Damaged and hostile files are refused whole, naming the first wrong line.
TEST_F(ProfileTextTest, BadFilesAreRefusedNamingTheLine) {
    const BadCase cases[] = {
        {"caption = x\n", 1, "before the first [section]"},
        {"[window]\n[windows]\n", 2, "unknown section [windows]"},
        {"[template\n", 1, "must end with ']'"},
        {"[template]\njust words\n", 2, "name = value"},
        {"[template]\ncolour = red\n", 2, "unknown key \"colour\""},
        {"[profile]\nenabled = maybe\n", 2, "yes, no or a number"},
        {"[profile]\n[trigger]\n[profile]\n", 3, "second [profile]"},
        {"[template]\nx = 1\nX = 2\n", 3, "given twice"},
        {"[template]\nx = 2147483648\n", 2, "from -2147483648 to 2147483647"},
        {"[template]\ny = 1e3\n", 2, "whole number"},
        {"[template]\nwidth = \n", 2, "whole number"},
        {"[template]\nclass-length = 32768\n", 2, "to 32767"},
        {"[template]\ncaption-mode = sometimes\n", 2, "matches, contains"},
        {"[template]\ncaption-mode = 128\n", 2, "matches, contains"},
        {"[template]\nactions = move fly\n", 2, "unknown word \"fly\""},
        {"[template]\nactions = -1\n", 2, "unknown word"},
        {"[template]\nstate = sideways\n", 2, "none, normal"},
        {"[trigger]\nhotkey-key = 256\n", 2, "from 0 to 255"},
        {"[trigger]\nhotkey-modifiers = ctrl hyper\n", 2, "unknown word \"hyper\""},
        {"[trigger]\nhotkey-modifiers = 16777216\n", 2, "unknown word"},
        {"[trigger]\nscreen-left = anywhere\n", 2, "whole number"},
        {"[template]\ncaption = \"open\n", 2, "must end with '\"'"},
        {"[template]\ncaption = \"a\" b\n", 2, "must end with '\"'"},
        {"[template]\ncaption = \"a\\qb\"\n", 2, "unknown escape"},
        {"[template]\ncaption = \"a\\\"\n", 2, "must end with '\"'"},
        {"[template]\ncaption = \"\\x00\"\n", 2, "01 to 7F"},
        {"[template]\ncaption = \"\\xC3\\xA9\"\n", 2, "01 to 7F"},
        {"[template]\ncaption = \"\\x4\"\n", 2, "unknown escape"},
        {"[template]\ncaption = \"\xE2\x82\xAC 5\"\n", 2, "outside the system's code page"},
        {"[template]\ncaption = \"\xC3(\"\n", 2, "not UTF-8"},
        {"[template]\ncaption = \"\xC0\xAF\"\n", 2, "not UTF-8"},
        {"[template]\ncaption = \"\xED\xA0\x80\"\n", 2, "not UTF-8"},
        {"[template]\ncaption = \"\xF4\x90\x80\x80\"\n", 2, "not UTF-8"},
        {"[template]\ncaption = \"\xE2\x82\"", 2, "not UTF-8"},
        {std::string("[template]\ncaption = \"a\0b\"\n", 25), 2, "control character"},
        {"[template]\ncaption = a\rb\n", 2, "control character"},
        {"[template]\nclass = " + std::string(128, 'k') + "\n", 2, "longer than 127 bytes"},
        {"[template]\ncaption = " + std::string(260, 'c') + "\n", 2, "longer than 259 bytes"},
        {"[template]\ncommand = \"" + std::string(130, '\xC3') + "\"\n", 2, "not UTF-8"},
        {"[template]\ncommand = \"" +
             [] {
                 // 260 accented letters are 520 bytes as UTF-8 and 260 after conversion, one more
                 // than the field can take with its terminator.
                 std::string s;
                 for (int i = 0; i < 260; ++i) s += "\xC3\xA9";
                 return s;
             }() +
             "\"\n",
         2, "longer than 259 bytes"},
        {"[template]\ncaption = " + std::string(200, 'a') +
             "\ncaption-second = " + std::string(59, 'b') + "\nx = 1\n",
         3, "two parts are longer than 258 bytes"},
        {"[template]\ncaption-second = " + std::string(59, 'b') +
             "\ncaption = " + std::string(200, 'a') + "\n[window]\n",
         2, "two parts"},
        {"[template]\ncaption = \"" + std::string(kMaxProfileTextLine, 'a') + "\"\n", 2,
         "too long"},
        {"\n\n" + Templates(kMaxTemplateEntries + 1), kMaxTemplateEntries + 3,
         "more than 1024 entries for the Templates list"},
    };
    for (const BadCase& c : cases) {
        ProfileText parsed;
        TextError error;
        EXPECT_FALSE(ReadProfileText(c.text, kLatin1, &parsed, &error)) << c.text.substr(0, 80);
        EXPECT_EQ(error.line, c.line) << c.text.substr(0, 80) << ": " << error.message;
        EXPECT_EQ(error.message.find("Line " + std::to_string(c.line) + ": "), 0u) << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        // Entries read before the wrong line are dropped too, 1024 of them in the last case.
        EXPECT_TRUE(parsed.entries.empty());
        EXPECT_FALSE(parsed.wholeProfile);
    }
}

TEST_F(ProfileTextTest, ATooLargeFileIsRefusedUnread) {
    ProfileText parsed;
    TextError error;
    EXPECT_FALSE(
        ReadProfileText(std::string(kMaxProfileTextSize + 1, '#'), kLatin1, &parsed, &error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("too large"), std::string::npos);
}

// Entries are added after the valid ones, to one list or each to its own; a list that would
// overflow refuses the whole file and changes nothing.
TEST_F(ProfileTextTest, AddingEntriesAppendsOrRefusesWhole) {
    ProfileText parsed;
    TextError error;
    ASSERT_TRUE(ReadProfileText("[window]\ncaption = W\n[template]\ncaption = T\n", kLatin1,
                                &parsed, &error));
    BuildDefaultProfile(*profile, "Panewright");
    // A negative count is taken as 0, so the first window goes into slot 0 and the count becomes
    // 1.
    profile->windowCount = -3;

    // With true each entry goes to the list of its own section, so TL_TEMPLATES does not pull W
    // over. The 8 default templates become 9.
    ASSERT_TRUE(AddTextEntries(parsed, profile.get(), TL_TEMPLATES, true, &error));
    EXPECT_EQ(profile->windowCount, 1);
    EXPECT_STREQ(profile->windows[0].caption, "W");
    EXPECT_EQ(+profile->templateCount, 9);
    EXPECT_STREQ(profile->templates[8].caption, "T");

    // With false both entries go to the named list: windows grow from 1 to 3 and templates stay at
    // 9.
    ASSERT_TRUE(AddTextEntries(parsed, profile.get(), TL_WINDOWS, false, &error));
    EXPECT_EQ(profile->windowCount, 3);
    EXPECT_STREQ(profile->windows[1].caption, "W");
    EXPECT_STREQ(profile->windows[2].caption, "T");
    EXPECT_EQ(+profile->templateCount, 9);

    profile->templateCount = kMaxTemplateEntries - 1;
    auto before = std::make_unique<ProfileRecord>(*profile);
    // Three entries now face one free slot. The record must be unchanged afterwards, so the room
    // has to be checked before the first entry is stored.
    parsed.entries.push_back(parsed.entries[1]);
    EXPECT_FALSE(AddTextEntries(parsed, profile.get(), TL_TEMPLATES, false, &error));
    EXPECT_NE(error.message.find("Templates list has room for 1 more"), std::string::npos)
        << error.message;
    EXPECT_EQ(0, std::memcmp(before.get(), profile.get(), sizeof(ProfileRecord)));
}

// A whole profile replaces everything: unused slots are zero afterwards, whatever was there.
TEST_F(ProfileTextTest, AWholeProfileReplacesTheRecord) {
    BuildDefaultProfile(*profile, "Panewright");
    // A leftover far beyond the count, to show that unused slots are cleared and not just hidden
    // by a smaller count.
    profile->templates[1000].x = 5;
    ProfileText parsed;
    TextError error;
    ASSERT_TRUE(ReadProfileText("[profile]\nfreeze = yes\n[template]\nclass = C\n", kLatin1,
                                &parsed, &error));
    ASSERT_TRUE(parsed.wholeProfile);
    ReplaceWithProfileText(parsed, profile.get());
    EXPECT_EQ(+profile->enabled, 0);
    EXPECT_EQ(+profile->freeze, 1);
    EXPECT_EQ(+profile->templateCount, 1);
    EXPECT_STREQ(profile->templates[0].windowClass, "C");
    EXPECT_EQ(profile->templates[1].classMode, 0);
    EXPECT_EQ(+profile->templates[1000].x, 0);
}

TEST(Latin1CodecTest, ConvertsEveryByteAndNothingBeyond) {
    std::string all;
    // Starts at 1 because a zero byte ends a text field and does not occur in a value.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    std::string utf8;
    std::string back;
    ASSERT_TRUE(kLatin1.ToUtf8(all, &utf8));
    ASSERT_TRUE(kLatin1.ToAnsi(utf8, &back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(utf8.substr(utf8.size() - 2), "\xC3\xBF");
    // One past U+00FF, the last character the codec can turn into a byte. The check after it
    // passes a lead byte with no continuation.
    EXPECT_FALSE(kLatin1.ToAnsi("\xC4\x80", &back)) << "U+0100";
    EXPECT_FALSE(kLatin1.ToAnsi("\xC3", &back));
}

}  // namespace
