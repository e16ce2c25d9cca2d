// The Windows list: which entry acts on a window, how the list changes, what new entries hold.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EntryList.h"
#include "engine/Records.h"

namespace {

constexpr uint32_t kWindow = 0x10020;

NewWindowFacts Facts(const char* caption, const char* windowClass = "Notepad",
                     uint32_t window = kWindow, bool explorer = false) {
    return {caption, windowClass, "C:\\windows\\notepad.exe", window, explorer};
}

// Records what the engine asked for; applying returns what the entry's flags say.
class FakeActions : public MatchActions {
  public:
    struct Applied {
        std::string caption;
        bool fromTemplate;
        uint32_t mark;
        int templateIndex;
    };
    bool ApplyEntry(const WindowEntry& entry, bool fromTemplate, uint32_t mark,
                    int templateIndex) override {
        applied.push_back({entry.caption, fromTemplate, mark, templateIndex});
        if (entry.actionFlags & (AF_IGNORE | AF_CLOSE)) return false;
        return !((entry.actionFlags & AF_TIME_DELAY) && IsReplay(mark));
    }
    void RecordNewEntry(WindowEntry& entry) override {
        ++recorded;
        entry.lastState = STATE_NORMAL;
    }
    std::vector<Applied> applied;
    int recorded = 0;
};

class EntryListTest : public ::testing::Test {
  protected:
    EntryListTest() : profile_(std::make_unique<ProfileRecord>()) {
        BuildDefaultProfile(*profile_, "Panewright");
    }
    ProfileRecord& P() { return *profile_; }
    WindowEntry& AddWindowEntry(const char* caption, uint32_t flags = 0x0F, uint32_t hwnd = 0) {
        WindowEntry& entry = P().windows[P().windowCount++];
        std::memset(&entry, 0, sizeof(entry));
        SetCaption(entry, caption, MM_MATCHES);
        entry.actionFlags = flags;
        entry.hwnd = hwnd;
        return entry;
    }
    void FillWindowList(uint32_t flags) {
        for (int i = 0; i < kMaxWindowEntries; ++i)
            AddWindowEntry(("W" + std::to_string(i)).c_str(), flags);
    }
    std::unique_ptr<ProfileRecord> profile_;
    FakeActions actions_;
};

TEST_F(EntryListTest, MoveToFrontShiftsTheEntriesBefore) {
    for (const char* c : {"A", "B", "C", "D"}) AddWindowEntry(c);
    MoveEntryToFront(P(), 2);
    const char* order[] = {"C", "A", "B", "D"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(P().windows[i].caption, order[i]) << i;
    MoveEntryToFront(P(), 0);
    EXPECT_STREQ(P().windows[0].caption, "C");
}

TEST_F(EntryListTest, FindByWindowTakesTheFirstValidEntry) {
    AddWindowEntry("A", 0x0F, 7);
    AddWindowEntry("B", 0x0F, kWindow);
    AddWindowEntry("C", 0x0F, kWindow);
    EXPECT_EQ(FindEntryByWindow(P(), kWindow), 1);
    EXPECT_EQ(FindEntryByWindow(P(), 0), -1);
    P().windows[3].hwnd = 99;  // beyond the count: not an entry
    EXPECT_EQ(FindEntryByWindow(P(), 99), -1);
}

TEST_F(EntryListTest, MakeRoomInAListWithSpace) {
    AddWindowEntry("A");
    AddWindowEntry("B");
    ASSERT_TRUE(MakeRoomAtFront(P()));
    EXPECT_EQ(+P().windowCount, 3);
    EXPECT_STREQ(P().windows[1].caption, "A");
    EXPECT_STREQ(P().windows[2].caption, "B");
}

struct FullCase {
    const char* name;
    std::vector<int> keepWithout;  // indexes without "Keep"; all others keep
    int dropped;                   // index expected to be overwritten, -1 none
};

TEST_F(EntryListTest, FullListDropsTheLastEntryWithoutKeep) {
    const FullCase cases[] = {
        {"no Keep at all", {}, kMaxWindowEntries - 1},
        {"last entry Keep", {4094}, 4094},
        {"last three Keep", {4092}, 4092},
        {"only the first without Keep", {0}, 0},
    };
    for (const FullCase& c : cases) {
        P().windowCount = 0;
        bool allKeep = std::string(c.name) != "no Keep at all";
        FillWindowList(allKeep ? uint32_t{AF_KEEP} : 0u);
        for (int i : c.keepWithout) P().windows[i].actionFlags = 0;
        ASSERT_TRUE(MakeRoomAtFront(P())) << c.name;
        EXPECT_EQ(+P().windowCount, kMaxWindowEntries) << c.name;
        // Entries before the dropped one moved back by one; those after it stay.
        if (c.dropped > 0) {
            EXPECT_STREQ(P().windows[1].caption, "W0") << c.name;
            EXPECT_STREQ(P().windows[c.dropped].caption,
                         ("W" + std::to_string(c.dropped - 1)).c_str())
                << c.name;
        }
        if (c.dropped + 1 < kMaxWindowEntries) {
            EXPECT_STREQ(P().windows[c.dropped + 1].caption,
                         ("W" + std::to_string(c.dropped + 1)).c_str())
                << c.name;
        }
    }
}

// The entry the Window Properties dialog holds follows the engine's moves: the caption found at
// the held place afterwards is the one it held before.
TEST_F(EntryListTest, HeldEntryFollowsMovesAndIsGoneWhenDropped) {
    struct Case {
        const char* name;
        int held;
        bool inTemplates;
        std::function<void()> change;
        const char* expected;  // caption at the held place afterwards, null: gone
    } const cases[] = {
        {"moved to the front itself", 2, false, [&] { MoveEntryToFront(P(), 2); }, "C"},
        {"before the moved one", 1, false, [&] { MoveEntryToFront(P(), 2); }, "B"},
        {"after the moved one", 3, false, [&] { MoveEntryToFront(P(), 2); }, "D"},
        {"room made at the front", 3, false, [&] { MakeRoomAtFront(P()); }, "D"},
        {"a template is never moved", 1, true, [&] { MakeRoomAtFront(P()); }, "T1"},
    };
    for (const Case& c : cases) {
        P().windowCount = 0;
        for (const char* caption : {"A", "B", "C", "D"}) AddWindowEntry(caption);
        SetCaption(P().templates[1], "T1", MM_MATCHES);
        g_heldEntry = {c.inTemplates, c.held};
        c.change();
        ASSERT_GE(g_heldEntry.index, 0) << c.name;
        const WindowEntry* list = c.inTemplates ? P().templates : P().windows;
        EXPECT_STREQ(list[g_heldEntry.index].caption, c.expected) << c.name;
    }

    // A full list that gives up the held entry: the place is gone, not another entry's.
    P().windowCount = 0;
    FillWindowList(0);
    g_heldEntry = {false, kMaxWindowEntries - 1};
    ASSERT_TRUE(MakeRoomAtFront(P()));
    EXPECT_EQ(g_heldEntry.index, -1);
    g_heldEntry = {false, 10};
    ASSERT_TRUE(MakeRoomAtFront(P()));
    EXPECT_EQ(g_heldEntry.index, 11);
    g_heldEntry = {false, -1};
}

TEST_F(EntryListTest, FullListOfKeepEntriesTakesNoNewWindow) {
    FillWindowList(AF_KEEP | 0x0F);
    auto before = std::make_unique<ProfileRecord>(P());
    EXPECT_EQ(MatchWindow(P(), Facts("Brand new"), 0, actions_), MatchOutcome::ListFull);
    EXPECT_EQ(std::memcmp(before.get(), &P(), sizeof(ProfileRecord)), 0);
    EXPECT_EQ(actions_.recorded, 0);
}

TEST_F(EntryListTest, NewEntryFromATemplateIsItsCopyWithTheWindowsTexts) {
    P().templates[2].x = 40;
    P().templates[2].command[0] = 'c';
    ASSERT_EQ(MatchWindow(P(), Facts("Untitled - Notepad"), 0, actions_), MatchOutcome::NewEntry);
    ASSERT_EQ(actions_.applied.size(), 1u);
    EXPECT_TRUE(actions_.applied[0].fromTemplate);
    EXPECT_EQ(actions_.applied[0].templateIndex, 2);
    ASSERT_EQ(+P().windowCount, 1);
    const WindowEntry& e = P().windows[0];
    EXPECT_EQ(+e.actionFlags, 0x40Fu);
    EXPECT_EQ(+e.textDelayMs, 2000);
    EXPECT_EQ(+e.timeDelayMs, 1000);
    EXPECT_EQ(+e.x, 40);
    EXPECT_EQ(+e.command[0], 'c');
    EXPECT_EQ(+e.hwnd, kWindow);
    EXPECT_STREQ(e.caption, "Untitled - Notepad");
    EXPECT_EQ(+e.captionLength, 18);
    EXPECT_STREQ(e.windowClass, "Notepad");
    EXPECT_EQ(+e.classLength, 7);
    EXPECT_STREQ(e.program, "C:\\windows\\notepad.exe");
    EXPECT_EQ(+e.programLength, 22);
    EXPECT_EQ(+e.captionMode | e.classMode | e.programMode, 0);
    EXPECT_EQ(actions_.recorded, 1);
}

TEST_F(EntryListTest, NewEntryCaptionHasNoSecondPart) {
    WindowEntry& t = P().templates[0];
    SetCaption(t, "Invoice", MM_CONTAINS);
    std::strcpy(t.caption + 8, "Copy");
    SetClass(t, "", MM_MATCHES);
    ASSERT_EQ(MatchWindow(P(), Facts("Copy of Invoice"), 0, actions_), MatchOutcome::NewEntry);
    const WindowEntry& e = P().windows[0];
    EXPECT_STREQ(e.caption, "Copy of Invoice");
    for (int i = 15; i < kCaptionSize; ++i) ASSERT_EQ(+e.caption[i], '\0') << i;
}

TEST_F(EntryListTest, NewEntryFromAReplaysTemplateHasItsDelaysCleared) {
    P().templates[1].actionFlags |= AF_TIME_DELAY | AF_ACTIVATE;
    // The caption changed to one no list knows; the replay names template 1.
    ASSERT_EQ(
        MatchWindow(P(), Facts("report.doc - WordPad", "WordPadClass"), ReplayMark(1), actions_),
        MatchOutcome::NewEntry);
    EXPECT_TRUE(actions_.applied.empty());
    EXPECT_EQ(+P().windows[0].actionFlags,
              (0x40Fu | AF_TIME_DELAY | AF_ACTIVATE) & ~uint32_t{AF_TEXT_DELAY | AF_TIME_DELAY});
    EXPECT_EQ(+P().windows[0].textDelayMs, 2000);
}

struct DefaultCase {
    const char* name;
    bool explorer;
    uint32_t mark;
    uint32_t flags;
};

TEST_F(EntryListTest, NewEntryWithoutTemplateHasTheDefaults) {
    const DefaultCase cases[] = {
        {"hook report", false, 0, 0x0F},
        {"Explorer window", true, 0, 0x1000F},
        {"re-applied profile", false, 0xFFFF1234, 0x0F},
        {"replay naming a template beyond the list", false, ReplayMark(500), 0x0F},
    };
    for (const DefaultCase& c : cases) {
        P().windowCount = 0;
        ASSERT_EQ(MatchWindow(P(), Facts("Some window", "SomeClass", kWindow, c.explorer), c.mark,
                              actions_),
                  MatchOutcome::NewEntry)
            << c.name;
        const WindowEntry& e = P().windows[0];
        EXPECT_EQ(+e.actionFlags, c.flags) << c.name;
        EXPECT_EQ(+e.textDelayMs, 3000) << c.name;
        EXPECT_EQ(+e.timeDelayMs, 1000) << c.name;
        EXPECT_EQ(+e.x | e.y | e.width | e.height | e.viewMode, 0) << c.name;
        EXPECT_STREQ(e.windowClass, "SomeClass") << c.name;
    }
}

TEST_F(EntryListTest, OneTimeOnlyTemplateIsAppliedButNotCopied) {
    P().templates[2].actionFlags |= AF_ONE_TIME_ONLY | AF_MAXIMIZE;
    ASSERT_EQ(MatchWindow(P(), Facts("Untitled - Notepad"), 0, actions_), MatchOutcome::NewEntry);
    ASSERT_EQ(actions_.applied.size(), 1u);
    EXPECT_EQ(actions_.applied[0].templateIndex, 2);
    EXPECT_EQ(+P().windows[0].actionFlags, 0x0Fu);
    EXPECT_EQ(+P().windows[0].textDelayMs, 3000);

    P().windowCount = 0;
    P().templates[0].actionFlags |= AF_ONE_TIME_ONLY;
    MatchWindow(P(), Facts("Windows Explorer", "CabinetWClass", kWindow, true), 0, actions_);
    EXPECT_EQ(+P().windows[0].actionFlags, 0x1000Fu);
}

TEST_F(EntryListTest, MatchedWindowEntryMovesToFrontAndTakesTheWindow) {
    AddWindowEntry("A");
    AddWindowEntry("B");
    AddWindowEntry("Untitled - Notepad");
    EXPECT_EQ(MatchWindow(P(), Facts("Untitled - Notepad"), 0, actions_),
              MatchOutcome::WindowEntry);
    EXPECT_STREQ(P().windows[0].caption, "Untitled - Notepad");
    EXPECT_EQ(+P().windows[0].hwnd, kWindow);
    EXPECT_EQ(+P().windowCount, 3);
    ASSERT_EQ(actions_.applied.size(), 1u);
    EXPECT_FALSE(actions_.applied[0].fromTemplate);
    EXPECT_EQ(actions_.applied[0].templateIndex, -1);
}

TEST_F(EntryListTest, WindowEntryThatIgnoresOrClosesIsLeftWithoutWindowInPlace) {
    for (uint32_t flag : {AF_IGNORE, AF_CLOSE}) {
        P().windowCount = 0;
        AddWindowEntry("A");
        AddWindowEntry("Target", flag);
        EXPECT_EQ(MatchWindow(P(), Facts("Target"), 0, actions_), MatchOutcome::WindowEntry);
        EXPECT_STREQ(P().windows[1].caption, "Target");
        EXPECT_EQ(+P().windows[1].hwnd, 0u);
    }
}

TEST_F(EntryListTest, IgnoreTemplateMakesNoEntry) {
    EXPECT_EQ(MatchWindow(P(), Facts("x", "Progman"), 0, actions_), MatchOutcome::NotRemembered);
    EXPECT_EQ(+P().windowCount, 0);
}

TEST_F(EntryListTest, IgnoreIfExistsLeavesASecondWindowAlone) {
    AddWindowEntry("Target", 0x0F | AF_IGNORE_IF_EXISTS, 0x777);
    EXPECT_EQ(MatchWindow(P(), Facts("Target"), 0, actions_), MatchOutcome::IgnoredExisting);
    EXPECT_TRUE(actions_.applied.empty());
    EXPECT_EQ(+P().windows[0].hwnd, 0x777u);
    // Once the first window is gone the entry takes the next one.
    P().windows[0].hwnd = 0;
    EXPECT_EQ(MatchWindow(P(), Facts("Target"), 0, actions_), MatchOutcome::WindowEntry);
    EXPECT_EQ(+P().windows[0].hwnd, kWindow);
}

// "Untitled - Notepad" changes its caption within the text delay: the replay finds no entry for
// the new caption, makes a second one from template 2 without delays, and releases the first.
TEST_F(EntryListTest, CaptionChangeHandsTheWindowToANewEntry) {
    MatchWindow(P(), Facts("Untitled - Notepad"), 0, actions_);
    ASSERT_EQ(+P().windows[0].hwnd, kWindow);
    EXPECT_EQ(MatchWindow(P(), Facts("a.txt - Notepad"), ReplayMark(2), actions_),
              MatchOutcome::NewEntry);
    ASSERT_EQ(+P().windowCount, 2);
    EXPECT_STREQ(P().windows[0].caption, "a.txt - Notepad");
    EXPECT_EQ(+P().windows[0].hwnd, kWindow);
    EXPECT_EQ(+P().windows[0].actionFlags, 0x0Fu);
    EXPECT_STREQ(P().windows[1].caption, "Untitled - Notepad");
    EXPECT_EQ(+P().windows[1].hwnd, 0u);
}

// After the delayed re-application of a window entry with "Time delay" the entry keeps its
// window; an entry that ignores or closes does not.
TEST_F(EntryListTest, TimeDelayReplayKeepsTheAssociation) {
    AddWindowEntry("Other");
    AddWindowEntry("Delayed", 0x0F | AF_TIME_DELAY, kWindow);
    EXPECT_EQ(MatchWindow(P(), Facts("Delayed"), ReplayMark(3), actions_),
              MatchOutcome::WindowEntry);
    EXPECT_STREQ(P().windows[0].caption, "Delayed");
    EXPECT_EQ(+P().windows[0].hwnd, kWindow);

    P().windows[0].actionFlags |= AF_CLOSE;
    MatchWindow(P(), Facts("Delayed"), ReplayMark(3), actions_);
    EXPECT_EQ(+P().windows[0].hwnd, 0u);
}

TEST_F(EntryListTest, CountsFromADamagedFileAreClamped) {
    P().windowCount = -3;
    P().templateCount = -5;
    EXPECT_EQ(MatchWindow(P(), Facts("Untitled - Notepad"), 0, actions_), MatchOutcome::NewEntry);
    EXPECT_EQ(P().windowCount, 1);
    EXPECT_TRUE(actions_.applied.empty()) << "no template is valid";

    // A count beyond the capacity stops at the last slot (ASan watches the end of the record).
    P().windowCount = 0;
    P().templateCount = 100000;
    for (int i = 8; i < kMaxTemplateEntries; ++i) SetCaption(P().templates[i], "Nope", MM_MATCHES);
    EXPECT_EQ(MatchWindow(P(), Facts("Zzz", "Zzz"), 0, actions_), MatchOutcome::NewEntry);
    EXPECT_EQ(+P().windows[0].actionFlags, 0x0Fu);
}

}  // namespace
