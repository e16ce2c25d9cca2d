#include <gtest/gtest.h>

#include <cstring>

#include "engine/Elevation.h"

namespace {

TEST(Elevation, RunsAboveUsByTheFailureOrTheIntegrityLevels) {
    struct Case {
        bool failed;
        uint32_t error;
        int target, ours;
        bool expected;
        const char* why;
    } cases[] = {
        {true, kErrorAccessDenied, kIntegrityUnknown, kIntegrityUnknown, true,
         "the move was refused"},
        {true, 1400, kIntegrityUnknown, kIntegrityMedium, false,
         "invalid window handle: it went, nothing about its rights"},
        {false, 0, kIntegrityHigh, kIntegrityMedium, true, "an elevated program, we are not"},
        {false, 0, kIntegritySystem, kIntegrityMedium, true, "a system process's window"},
        {false, 0, kIntegrityHigh, kIntegrityHigh, false, "both elevated"},
        {false, 0, kIntegrityMedium, kIntegrityHigh, false, "we are elevated"},
        {false, 0, 0x1000, kIntegrityMedium, false, "a low-integrity program (a sandbox)"},
        {false, 0, kIntegrityUnknown, kIntegrityMedium, false, "its level unknown"},
        {false, 0, kIntegrityHigh, kIntegrityUnknown, false, "our level unknown"},
        {false, kErrorAccessDenied, kIntegrityMedium, kIntegrityMedium, false,
         "a stale error without a failed call"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunsAboveUs(c.failed, c.error, c.target, c.ours), c.expected) << c.why;
}

TEST(Elevation, EachWindowIsNotedOnceAndTheBalloonOncePerSession) {
    ElevatedNotices notices;
    struct Step {
        char action;  // 'n' note, 'f' forget
        uint32_t window;
        bool first, balloon;
    } steps[] = {
        {'n', 0x100, true, true},   {'n', 0x100, false, false}, {'n', 0x200, true, false},
        {'f', 0x100, false, false}, {'n', 0x100, true, false},  {'n', 0x200, false, false},
    };
    for (const Step& s : steps) {
        if (s.action == 'f') {
            notices.Forget(s.window);
            EXPECT_FALSE(notices.IsNoted(s.window));
            continue;
        }
        const ElevatedNotices::Step step = notices.Note(s.window);
        EXPECT_EQ(step.first, s.first) << std::hex << s.window;
        EXPECT_EQ(step.balloon, s.balloon) << std::hex << s.window;
        EXPECT_TRUE(notices.IsNoted(s.window));
    }
    EXPECT_FALSE(notices.IsNoted(0x300));
    EXPECT_FALSE(notices.IsNoted(0));
}

TEST(Elevation, InfoNoticeFollowsTheSummary) {
    struct Case {
        const char* summary;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Move, Size", 64, "Move, Size, runs as administrator"},
        {"", 64, "runs as administrator"},
        {"Move", 12, "Move, runs "},
        {"Move, Size", 5, "Move"},
    };
    for (const Case& c : cases) {
        char info[64] = {};
        std::strncpy(info, c.summary, sizeof(info) - 1);
        AppendInfoNotice(info, c.size, "runs as administrator");
        EXPECT_STREQ(info, c.expected) << c.summary << " in " << c.size;
    }
}

}  // namespace
