// The journal of learned entries: what a replay makes of it, and that damage of any byte costs
// only the record it touched.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/EntryList.h"
#include "engine/ProfileJournal.h"
#include "engine/Records.h"

namespace {

constexpr uint64_t kStamp = 0x01DB1234ABCD5678ull;

WindowEntry Learned(const char* caption, int x, int y, uint32_t flags = 0x0F) {
    WindowEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    SetCaption(entry, caption, MM_MATCHES);
    SetClass(entry, "PwClass", MM_MATCHES);
    SetProgram(entry, "C:\\Programs\\Tool\\tool.exe", MM_MATCHES);
    entry.actionFlags = flags;
    entry.x = x;
    entry.y = y;
    entry.width = 300;
    entry.height = 200;
    entry.lastState = STATE_NORMAL;
    return entry;
}

std::string Journal(const std::vector<WindowEntry>& entries) {
    std::string bytes = JournalHeaderBytes(kStamp);
    bool toFront = false;
    for (const WindowEntry& entry : entries)
        bytes += JournalRecordBytes({entry, toFront = !toFront});
    return bytes;
}

std::vector<std::string> Captions(const JournalContents& contents) {
    std::vector<std::string> captions;
    for (const JournalChange& change : contents.changes) captions.push_back(change.entry.caption);
    return captions;
}

const std::vector<WindowEntry> kThree = {Learned("A", 10, 20), Learned("B", 1400, 150),
                                         Learned("C", -800, 5)};

TEST(ProfileJournal, ASoundJournalGivesItsEntriesInOrder) {
    const std::string bytes = Journal(kThree);
    ASSERT_EQ(bytes.size(), kJournalHeaderSize + 3 * kJournalRecordSize);
    JournalContents contents = ParseJournal(bytes.data(), bytes.size());
    ASSERT_TRUE(contents.headerValid);
    EXPECT_EQ(contents.profileStamp, kStamp);
    EXPECT_EQ(contents.damagedRecords, 0u);
    ASSERT_EQ(contents.changes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&contents.changes[i].entry, &kThree[i], sizeof(WindowEntry)), 0) << i;
        EXPECT_EQ(contents.changes[i].toFront, i != 1) << i;
    }
}

// A kill or a power cut in the middle of an append leaves the last record cut anywhere.
TEST(ProfileJournal, ALastRecordCutAtAnyByteLosesThatRecordOnly) {
    const std::string bytes = Journal(kThree);
    const size_t lastStart = bytes.size() - kJournalRecordSize;
    for (size_t cut = lastStart; cut < bytes.size(); ++cut) {
        JournalContents contents = ParseJournal(bytes.data(), cut);
        ASSERT_TRUE(contents.headerValid) << cut;
        EXPECT_EQ(Captions(contents), (std::vector<std::string>{"A", "B"})) << "cut at " << cut;
        EXPECT_EQ(contents.damagedRecords, cut == lastStart ? 0u : 1u) << cut;
    }
}

TEST(ProfileJournal, AnyDamagedByteOfARecordLosesThatRecordOnly) {
    const std::string sound = Journal(kThree);
    struct Case {
        size_t record;
        std::vector<std::string> left;
    };
    for (const Case& c : {Case{2, {"A", "B"}}, Case{1, {"A", "C"}}, Case{0, {"B", "C"}}}) {
        const size_t start = kJournalHeaderSize + c.record * kJournalRecordSize;
        for (size_t at = start; at < start + kJournalRecordSize; ++at) {
            std::string bytes = sound;
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
            JournalContents contents = ParseJournal(bytes.data(), bytes.size());
            ASSERT_TRUE(contents.headerValid);
            EXPECT_EQ(Captions(contents), c.left) << "record " << c.record << ", byte " << at;
            EXPECT_EQ(contents.damagedRecords, 1u) << "record " << c.record << ", byte " << at;
        }
    }
}

// Bytes lost or added in the middle (a torn write followed by later appends) shift every later
// record; reading finds them again.
TEST(ProfileJournal, RecordsAfterAStretchOfGarbageAreFoundAgain) {
    std::string bytes = JournalHeaderBytes(kStamp) + JournalRecordBytes({kThree[0], false});
    bytes += JournalRecordBytes({kThree[1], true}).substr(0, 300);  // torn
    bytes += "PWJE and PWJF and more garbage";
    bytes += JournalRecordBytes({kThree[2], false});
    JournalContents contents = ParseJournal(bytes.data(), bytes.size());
    EXPECT_EQ(Captions(contents), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(contents.damagedRecords, 1u);
}

TEST(ProfileJournal, AJournalWithoutASoundHeaderIsNotTrusted) {
    const std::string sound = Journal(kThree);
    for (size_t at = 0; at < kJournalHeaderSize; ++at) {
        std::string bytes = sound;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        JournalContents contents = ParseJournal(bytes.data(), bytes.size());
        EXPECT_FALSE(contents.headerValid) << at;
        EXPECT_TRUE(contents.changes.empty()) << at;
    }
    for (size_t cut = 0; cut < kJournalHeaderSize; ++cut)
        EXPECT_FALSE(ParseJournal(sound.data(), cut).headerValid) << cut;
    EXPECT_FALSE(ParseJournal(nullptr, 0).headerValid);
}

class JournalReplay : public ::testing::Test {
  protected:
    JournalReplay() : profile_(std::make_unique<ProfileRecord>()) {
        BuildDefaultProfile(*profile_, "Panewright");
    }
    ProfileRecord& P() { return *profile_; }
    std::unique_ptr<ProfileRecord> profile_;
};

TEST_F(JournalReplay, AKnownWindowsEntryIsReplacedWhereItStandsOrAtTheFront) {
    for (const WindowEntry& entry : kThree) P().windows[P().windowCount++] = entry;
    ASSERT_TRUE(ReplayJournalChange(P(), {Learned("B", 1500, 200), false}));
    ASSERT_EQ(P().windowCount, 3);
    EXPECT_STREQ(P().windows[1].caption, "B");
    EXPECT_EQ(int{P().windows[1].x}, 1500);
    ASSERT_TRUE(ReplayJournalChange(P(), {Learned("C", 1600, 210), true}));
    ASSERT_EQ(P().windowCount, 3);
    EXPECT_STREQ(P().windows[0].caption, "C");
    EXPECT_EQ(int{P().windows[0].x}, 1600);
    EXPECT_STREQ(P().windows[1].caption, "A");
    EXPECT_STREQ(P().windows[2].caption, "B");
}

TEST_F(JournalReplay, AnEntryOfANewWindowGoesToTheFront) {
    P().windows[P().windowCount++] = kThree[0];
    ASSERT_TRUE(ReplayJournalChange(P(), {Learned("New", 5, 6), false}));
    ASSERT_EQ(P().windowCount, 2);
    EXPECT_STREQ(P().windows[0].caption, "New");
    // Another program's window of the same caption is another window.
    WindowEntry other = Learned("New", 7, 8);
    SetProgram(other, "C:\\Other\\other.exe", MM_MATCHES);
    ASSERT_TRUE(ReplayJournalChange(P(), {other, true}));
    EXPECT_EQ(P().windowCount, 3);
}

TEST_F(JournalReplay, AListFullOfKeptEntriesTakesNothing) {
    for (int i = 0; i < kMaxWindowEntries; ++i)
        P().windows[P().windowCount++] =
            Learned(("K" + std::to_string(i)).c_str(), i, i, 0x0F | AF_KEEP);
    EXPECT_FALSE(ReplayJournalChange(P(), {Learned("New", 5, 6), true}));
    EXPECT_EQ(P().windowCount, kMaxWindowEntries);
    EXPECT_STREQ(P().windows[0].caption, "K0");
}

// What the engine learned, journaled as it learned it, replayed on the profile as it was at the
// last save, gives the Windows list the engine had: the same entries in the same order.
TEST_F(JournalReplay, ReplayingTheQueueGivesTheListTheEngineHad) {
    for (const WindowEntry& entry : kThree) P().windows[P().windowCount++] = entry;
    auto saved = std::make_unique<ProfileRecord>(P());
    JournalQueue queue;
    // A place learned: the entry changes where it stands.
    auto learn = [&](int index, int x) {
        P().windows[index].x = x;
        queue.Note(P().windows[index], false);
    };
    // A window met again: its entry moves to the front.
    auto meetAgain = [&](int index) {
        P().windows[index].hwnd = 0x1000 + index;
        MoveEntryToFront(P(), index);
        queue.Note(P().windows[0], true);
    };
    auto meetNew = [&](const char* caption) {
        ASSERT_TRUE(MakeRoomAtFront(P()));
        P().windows[0] = Learned(caption, 1, 2);
        queue.Note(P().windows[0], true);
    };
    learn(1, 1410);               // B, where it stands
    meetNew("D");                 // D A B C
    meetAgain(3);                 // C D A B
    learn(2, 11);                 // A
    meetAgain(3);                 // B C D A
    learn(0, 1420);               // B again
    learn(2, 7);                  // D
    EXPECT_EQ(queue.Size(), 4u);  // one change per window
    const std::string bytes = JournalHeaderBytes(kStamp) + queue.TakeRecords();
    EXPECT_TRUE(queue.Empty());
    JournalContents contents = ParseJournal(bytes.data(), bytes.size());
    for (const JournalChange& change : contents.changes) ReplayJournalChange(*saved, change);
    ASSERT_EQ(saved->windowCount, P().windowCount);
    for (int i = 0; i < P().windowCount; ++i)
        EXPECT_EQ(std::memcmp(&saved->windows[i], &P().windows[i], sizeof(WindowEntry)), 0)
            << "entry " << i << ": " << saved->windows[i].caption << " against "
            << P().windows[i].caption;
}

}  // namespace
