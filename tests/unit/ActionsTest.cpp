// Carrying out an entry: the placement table, the positioning flags, the result, the recording
// of a window's state, the delay thread's steps and the command split.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Actions.h"
#include "engine/EntryList.h"

namespace {

// The flags expected in every plan that positions a window; the rows add kSwpNoMove or kSwpNoSize
// for a part that must stay as it is.
constexpr uint32_t kPlaceFlags = kSwpNoZOrder | kSwpNoActivate | kSwpNoSendChanging;

// One row of the decision table. In lastState, 0 means nothing recorded, 16 maximized, 32
// minimized and 64 normal; row is printed when the expectation fails.
struct PlacementCase {
    const char* row;
    bool fromTemplate;
    int32_t lastState;
    uint32_t flags;
    Placement expected;
};

// AF_MOVE or AF_SIZE alone asks for the place stored in the entry ("this"); the matching AF_LAST_
// flag turns that into the last recorded one.
const uint32_t kMoveThis = AF_MOVE;
const uint32_t kMoveLast = AF_MOVE | AF_LAST_POSITION;
const uint32_t kSizeLast = AF_SIZE | AF_LAST_SIZE;

// The rows fix an order of decisions. A window entry needs a known recorded state, while a
// template must have none. After that a requested state wins, restore before maximize before
// minimize. Next, a "this" placement without any "last" part restores and places. Otherwise a
// window entry follows its record and a template does nothing.
TEST(PlanApply, PlacementTable) {
    using P = Placement;
    // Two rows show how "last" counts. "win max last" asks for this size but also for the last
    // position, so the record wins and the window is maximized. "tpl this size" carries
    // AF_LAST_POSITION without AF_MOVE; the flag then has no effect and the template is placed.
    const PlacementCase cases[] = {
        // window entry, none recorded: nothing, whatever is asked
        {"win none restore", false, 0, AF_RESTORE | kMoveThis, P::None},
        {"win none max", false, 0, AF_MAXIMIZE, P::None},
        {"win none place", false, 0, kMoveThis, P::None},
        {"win odd state", false, 7, kMoveThis, P::None},
        // window entry, recorded, requested state wins
        {"win normal req max", false, 64, AF_MAXIMIZE | kMoveThis, P::Maximize},
        {"win max req min", false, 16, AF_MINIMIZE, P::Minimize},
        {"win min req restore", false, 32, AF_RESTORE, P::RestoreAndPlace},
        {"restore beats maximize", false, 64, AF_RESTORE | AF_MAXIMIZE | AF_MINIMIZE,
         P::RestoreAndPlace},
        {"maximize beats minimize", false, 64, AF_MAXIMIZE | AF_MINIMIZE, P::Maximize},
        // window entry, recorded, none requested, placement asked and not last
        {"win max this position", false, 16, kMoveThis, P::RestoreAndPlace},
        {"win min this size", false, 32, AF_SIZE, P::RestoreAndPlace},
        // window entry, recorded, none requested, last or not asked: follow the record
        {"win normal last", false, 64, kMoveLast, P::RestoreAndPlace},
        {"win max last", false, 16, kMoveLast | AF_SIZE, P::Maximize},
        {"win min last size", false, 32, kSizeLast, P::Minimize},
        {"win max not asked", false, 16, AF_ACTIVATE, P::Maximize},
        {"win normal not asked", false, 64, 0, P::RestoreAndPlace},
        // template entry with a recorded state: nothing
        {"tpl normal", true, 64, AF_MAXIMIZE | kMoveThis, P::None},
        {"tpl max", true, 16, kMoveThis, P::None},
        {"tpl min", true, 32, AF_RESTORE, P::None},
        // template entry, none recorded
        {"tpl req restore", true, 0, AF_RESTORE, P::RestoreAndPlace},
        {"tpl req max", true, 0, AF_MAXIMIZE | kMoveLast, P::Maximize},
        {"tpl req min", true, 0, AF_MINIMIZE, P::Minimize},
        {"tpl this position", true, 0, kMoveThis, P::RestoreAndPlace},
        {"tpl this size", true, 0, AF_SIZE | AF_LAST_POSITION, P::RestoreAndPlace},
        {"tpl last position", true, 0, kMoveLast, P::None},
        {"tpl this position last size", true, 0, kMoveThis | kSizeLast, P::None},
        {"tpl not asked", true, 0, AF_ACTIVATE, P::None},
    };
    for (const PlacementCase& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = c.flags;
        entry.lastState = c.lastState;
        // One non-zero coordinate is enough for setPosition; with an all-zero place the check of
        // setPosition below would fail for every RestoreAndPlace row.
        entry.x = 10;
        // Mark 0 stands for a first run rather than a replay, and the final false says that the
        // window is not an Explorer window.
        ApplyPlan plan = PlanApply(entry, c.fromTemplate, 0, false);
        EXPECT_EQ(static_cast<int>(plan.placement), static_cast<int>(c.expected)) << c.row;
        EXPECT_EQ(plan.setPosition, c.expected == Placement::RestoreAndPlace) << c.row;
    }
}

struct FlagsCase {
    const char* name;
    bool fromTemplate;
    uint32_t flags;
    uint32_t expected;
};

// A part is left out when it was not asked for, and for a template also when "last" is asked. A
// window entry asked for "last" is still positioned, as its own fields hold the recorded place.
// The template rows with a "last" part include AF_RESTORE because without it the plan would have
// no placement and so no flags to compare.
TEST(PlanApply, PositionFlags) {
    const FlagsCase cases[] = {
        {"move and size", false, AF_MOVE | AF_SIZE, kPlaceFlags},
        {"move only", false, AF_MOVE, kPlaceFlags | kSwpNoSize},
        {"size only", false, AF_SIZE, kPlaceFlags | kSwpNoMove},
        {"window entry last both", false, AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE,
         kPlaceFlags},
        {"restore without place", false, AF_RESTORE, kPlaceFlags | kSwpNoMove | kSwpNoSize},
        {"template this position last size", true, AF_RESTORE | AF_MOVE | AF_SIZE | AF_LAST_SIZE,
         kPlaceFlags | kSwpNoSize},
        {"template last position this size", true,
         AF_RESTORE | AF_MOVE | AF_LAST_POSITION | AF_SIZE, kPlaceFlags | kSwpNoMove},
    };
    for (const FlagsCase& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = c.flags;
        // Each kind of entry needs the opposite here: a template with a recorded state, or a
        // window entry without one, would get Placement::None and fail the assertion below.
        entry.lastState = c.fromTemplate ? 0 : STATE_NORMAL;
        entry.x = 5;
        ApplyPlan plan = PlanApply(entry, c.fromTemplate, 0, false);
        ASSERT_TRUE(plan.setPosition) << c.name;
        EXPECT_EQ(plan.positionFlags, c.expected) << c.name;
    }
}

// The placement decision and the positioning are separate: AF_MOVE still restores a maximized
// window, but with x, y, width and height all zero there is no place to move it to. Any one
// non-zero field changes that, even height when only a move is asked.
TEST(PlanApply, AllZeroPlacementRestoresWithoutPositioning) {
    WindowEntry entry = {};
    entry.actionFlags = AF_MOVE;
    entry.lastState = STATE_MAXIMIZED;
    ApplyPlan plan = PlanApply(entry, false, 0, false);
    EXPECT_EQ(plan.placement, Placement::RestoreAndPlace);
    EXPECT_FALSE(plan.setPosition);
    entry.height = 1;
    EXPECT_TRUE(PlanApply(entry, false, 0, false).setPosition);
}

// The expected outcome apart from the placement. timeout is compared only in rows where delay is
// true, so its 0 in the others is filler.
struct ResultCase {
    const char* name;
    uint32_t flags;
    uint32_t mark;
    bool execute, delay, ignore, close, result;
    int32_t timeout;
};

// Any non-zero mark here makes the run a replay. A replay starts no new delay, so a finished delay
// cannot lead to another one, but it still executes the command. The result is false for ignore,
// for close and for a time delay on replay; a text delay on replay stays true.
TEST(PlanApply, ExecuteDelaysAndResult) {
    const uint32_t replay = ReplayMark(3);
    const ResultCase cases[] = {
        {"plain", 0x0F, 0, false, false, false, false, true, 0},
        {"execute on replay", AF_EXECUTE, replay, true, false, false, false, true, 0},
        {"text delay", AF_TEXT_DELAY, 0, false, true, false, false, true, 2000},
        {"time delay", AF_TIME_DELAY, 0, false, true, false, false, true, 500},
        {"both delays use the text time-out", AF_TEXT_DELAY | AF_TIME_DELAY, 0, false, true, false,
         false, true, 2000},
        {"no delay on replay", AF_TEXT_DELAY, replay, false, false, false, false, true, 0},
        {"time delay replay is false", AF_TIME_DELAY, replay, false, false, false, false, false, 0},
        {"re-applied profile is a replay", AF_TIME_DELAY, 0xFFFF1234, false, false, false, false,
         false, 0},
        {"ignore still executes and delays", AF_IGNORE | AF_EXECUTE | AF_TIME_DELAY, 0, true, true,
         true, false, false, 500},
        {"close with execute", AF_CLOSE | AF_EXECUTE, 0, true, false, false, true, false, 0},
        {"ignore wins over close", AF_IGNORE | AF_CLOSE, 0, false, false, true, false, false, 0},
    };
    for (const ResultCase& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = c.flags;
        entry.textDelayMs = 2000;
        entry.timeDelayMs = 500;
        // With a normal state recorded and x set, an entry without ignore or close would be
        // restored and placed, so the Placement::None check below proves that those two flags
        // suppress it.
        entry.lastState = STATE_NORMAL;
        entry.x = 1;
        ApplyPlan plan = PlanApply(entry, false, c.mark, false);
        EXPECT_EQ(plan.execute, c.execute) << c.name;
        EXPECT_EQ(plan.startDelay, c.delay) << c.name;
        if (c.delay) {
            EXPECT_EQ(plan.delayTimeout, c.timeout) << c.name;
        }
        EXPECT_EQ(plan.ignore, c.ignore) << c.name;
        EXPECT_EQ(plan.close, c.close) << c.name;
        EXPECT_EQ(plan.result, c.result) << c.name;
        // Ignore and close leave the window itself alone, although the command and the delay may
        // still be planned, as the rows that combine the flags show.
        if (c.ignore || c.close) {
            EXPECT_EQ(plan.placement, Placement::None) << c.name;
            EXPECT_FALSE(plan.activate) << c.name;
        }
    }
}

// lastState is 0, so AF_MOVE yields no placement, yet activation and the view are planned
// regardless. Writing the view takes three things together: AF_VIEW_MODE, an Explorer window and a
// non-zero viewMode.
TEST(PlanApply, ActivateAndExplorerViewWorkWithoutRecordedState) {
    WindowEntry entry = {};
    entry.actionFlags = AF_MOVE | AF_ACTIVATE | AF_VIEW_MODE;
    entry.viewMode = 4;
    ApplyPlan plan = PlanApply(entry, false, 0, true);
    EXPECT_EQ(plan.placement, Placement::None);
    EXPECT_TRUE(plan.activate);
    EXPECT_TRUE(plan.writeView);
    EXPECT_FALSE(PlanApply(entry, false, 0, false).writeView) << "not an Explorer window";
    entry.viewMode = 0;
    EXPECT_FALSE(PlanApply(entry, false, 0, true).writeView) << "no view recorded";
}

struct RecordCase {
    const char* name;
    bool zoomed, iconic;
    int32_t left, top, right, bottom;
    int32_t state;
    bool recorded;  // the normal place taken: the window's own while restored
    bool onScreen;
};

// A minimized or maximized window records the normal rectangle it returns to (here 200, 150,
// 640 x 480), never the rectangle it has in that state.
TEST(RecordState, StatePositionAndSize) {
    const RecordCase cases[] = {
        {"normal", false, false, 100, 50, 500, 350, 64, true, true},
        {"maximized records its normal place", true, false, -8, -8, 1288, 1032, 16, true, true},
        {"minimized wins, records its normal place", true, true, -32000, -32000, -31840, -31970, 32,
         true, true},
        {"minimized", false, true, -32000, -32000, -31840, -31970, 32, true, true},
        {"partly off-screen", false, false, -100, -50, 300, 250, 64, true, true},
        {"touching right edge only", false, false, 1280, 0, 1600, 300, 64, false, false},
        {"entirely outside", false, false, 3000, 3000, 3400, 3300, 64, false, false},
    };
    for (const RecordCase& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE | AF_VIEW_MODE;
        entry.x = 1;
        entry.y = 2;
        entry.width = 3;
        entry.height = 4;
        WindowFacts facts = {c.zoomed, c.iconic, c.left, c.top, c.right, c.bottom, 0,  0,
                             1280,     1024,     true,   200,   150,     840,      630};
        bool readView = RecordState(entry, true, facts);
        EXPECT_EQ(+entry.lastState, c.state) << c.name;
        EXPECT_EQ(readView, c.onScreen) << c.name;
        const bool restored = !c.zoomed && !c.iconic;
        if (c.recorded) {
            EXPECT_EQ(+entry.x, restored ? c.left : 200) << c.name;
            EXPECT_EQ(+entry.y, restored ? c.top : 150) << c.name;
            EXPECT_EQ(+entry.width, restored ? c.right - c.left : 640) << c.name;
            EXPECT_EQ(+entry.height, restored ? c.bottom - c.top : 480) << c.name;
        } else {
            EXPECT_EQ(+entry.x, 1) << c.name;
            EXPECT_EQ(+entry.width, 3) << c.name;
        }
    }
}

TEST(RecordState, MinimizedWindowWithItsNormalPlaceOffTheScreenRecordsNothing) {
    WindowEntry entry = {};
    entry.actionFlags = AF_LAST_POSITION | AF_LAST_SIZE | AF_VIEW_MODE;
    entry.x = 7;
    WindowFacts facts = {false, true, 10,   10,   170,  38,   0,   0,
                         1280,  1024, true, 5000, 5000, 5400, 5300};
    EXPECT_FALSE(RecordState(entry, true, facts));
    EXPECT_EQ(+entry.lastState, STATE_MINIMIZED);
    EXPECT_EQ(+entry.x, 7);
}

// Where the system does not tell the normal rectangle, the minimized or maximized one is still
// never taken: the entry keeps its place.
TEST(RecordState, UnknownNormalPlaceKeepsTheEntrysPlace) {
    for (bool zoomed : {false, true}) {
        WindowEntry entry = {};
        entry.actionFlags = AF_LAST_POSITION | AF_LAST_SIZE;
        entry.x = 7;
        entry.width = 9;
        WindowFacts facts = {zoomed, !zoomed, 0,     1000, 160,  1024, 0,   0,
                             1280,   1024,    false, 0,    1000, 160,  1024};
        RecordState(entry, true, facts);
        EXPECT_EQ(+entry.lastState, zoomed ? STATE_MAXIMIZED : STATE_MINIMIZED);
        EXPECT_EQ(+entry.x, 7);
        EXPECT_EQ(+entry.width, 9);
    }
}

TEST(RecordState, FollowsOnlyTheLastFlagsAndTheRecordedState) {
    WindowFacts facts = {false, false, 10, 20, 110, 220, 0, 0, 1280, 1024, true, 10, 20, 110, 220};
    WindowEntry entry = {};
    entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE;
    RecordState(entry, true, facts);
    EXPECT_EQ(+entry.x, 10);
    EXPECT_EQ(+entry.width, 0) << "\"This size\" is not recorded";

    WindowEntry keep = {};
    keep.actionFlags = AF_LAST_POSITION;
    keep.lastState = STATE_MAXIMIZED;
    RecordState(keep, false, facts);
    EXPECT_EQ(+keep.x, 0) << "without recording the state a maximized entry keeps its place";
    EXPECT_FALSE(RecordState(keep, false, facts)) << "no view mode asked";
}

// Entry values from a profile text may be any int32; the rectangle asked for never wraps.
TEST(PlacementTarget, TakesWhatTheFlagsApplyAndNeverWraps) {
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    const PwRect normal = {100, 80, 500, 380};  // 400 x 300
    struct Case {
        const char* name;
        int32_t x, y, width, height;
        uint32_t flags;
        PwRect expected;
    } cases[] = {
        {"move and size", 10, 20, 300, 200, kPlaceFlags, {10, 20, 310, 220}},
        {"move only keeps the normal size",
         10,
         20,
         300,
         200,
         kPlaceFlags | kSwpNoSize,
         {10, 20, 410, 320}},
        {"size only keeps the normal place",
         10,
         20,
         300,
         200,
         kPlaceFlags | kSwpNoMove,
         {100, 80, 400, 280}},
        {"largest place and size", kMax, kMax, kMax, kMax, kPlaceFlags, {kMax, kMax, kMax, kMax}},
        {"smallest place and size", kMin, kMin, kMin, kMin, kPlaceFlags, {kMin, kMin, kMin, kMin}},
        {"smallest place, largest size", kMin, kMin, kMax, kMax, kPlaceFlags, {kMin, kMin, -1, -1}},
        {"largest place, normal size",
         kMax,
         kMax,
         0,
         0,
         kPlaceFlags | kSwpNoSize,
         {kMax, kMax, kMax, kMax}},
        {"largest size at the normal place",
         0,
         0,
         kMax,
         kMax,
         kPlaceFlags | kSwpNoMove,
         {100, 80, kMax, kMax}},
    };
    for (const Case& c : cases) {
        WindowEntry entry = {};
        entry.x = c.x;
        entry.y = c.y;
        entry.width = c.width;
        entry.height = c.height;
        PwRect r = PlacementTarget(entry, c.flags, normal);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

// Each case is a run of looks at a placed window and the step each look gives.
TEST(PlacementWatch, PlacesAgainWhatTheProgramMovesUpToTheBoundAndYieldsToTheUser) {
    using W = WatchStep;
    constexpr bool T = true, F = false;
    struct Look {
        uint32_t at;
        bool atPlace, moved, user, state;
        WatchStep expected;
    };
    struct Case {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"placed and left alone",
         {{20, F, F, F, T, W::Wait},
          {40, T, T, F, F, W::Wait},
          {600, T, T, F, F, W::Wait},
          {1240, T, T, F, F, W::Done}}},
        {"its program moves it once, after 800 ms",
         {{20, T, T, F, F, W::Wait},
          {820, F, T, F, F, W::PlaceAgain},
          {840, F, F, F, F, W::Wait},
          {860, T, T, F, F, W::Wait},
          {1220, T, T, F, F, W::Done}}},
        {"its program moved it before the placement took effect",
         {{20, F, T, F, F, W::PlaceAgain}, {40, F, F, F, F, W::Wait}, {60, T, T, F, F, W::Wait}}},
        {"a program that moves it back every time is placed again no more than the bound",
         {{20, T, T, F, F, W::Wait},
          {40, F, T, F, F, W::PlaceAgain},
          {60, T, T, F, F, W::Wait},
          {80, F, T, F, F, W::PlaceAgain},
          {100, T, T, F, F, W::Wait},
          {120, F, T, F, F, W::PlaceAgain},
          {140, T, T, F, F, W::Wait},
          {160, F, T, F, F, W::GaveUp}}},
        {"the user's drag wins, settled or not", {{20, F, F, T, F, W::UserMoved}}},
        {"the user's drag after the place took effect",
         {{20, T, T, F, F, W::Wait}, {220, F, T, T, F, W::UserMoved}}},
        {"minimized or maximized after the place took effect",
         {{20, T, T, F, F, W::Wait}, {300, F, T, F, T, W::UserMoved}}},
        {"a place that never takes effect is not waited for",
         {{20, F, F, F, F, W::Wait}, {999, F, F, F, F, W::Wait}, {1000, F, F, F, F, W::Done}}},
        {"the time counts from the first time the place took effect",
         {{900, T, T, F, F, W::Wait},
          {2000, F, T, F, F, W::PlaceAgain},
          {2020, T, T, F, F, W::Wait},
          {2100, F, T, F, F, W::Done}}},
    };
    for (const Case& c : cases) {
        PlacementWatch watch = {};
        for (size_t i = 0; i < c.looks.size(); ++i) {
            const Look& l = c.looks[i];
            EXPECT_EQ(NextWatchStep(watch, {l.at, l.atPlace, l.moved, l.user, l.state}), l.expected)
                << c.name << ", look " << i;
        }
    }
}

struct DelayCase {
    const char* name;
    uint32_t flags;
    int32_t timeout;
    uint32_t elapsed;
    bool changed;
    DelayStep expected;
};

// A caption change triggers the replay only with AF_TEXT_DELAY. The time-out is reached when
// elapsed equals it: 1999 of 2000 still waits, 2000 does not. What follows then depends on
// AF_TIME_DELAY: with it the replay is posted, without it the thread just ends. A time-out of -5
// is due at once; compared as unsigned it would be 4294967291 and the thread would wait.
TEST(DelayThread, Steps) {
    const uint32_t both = AF_TEXT_DELAY | AF_TIME_DELAY;
    const DelayCase cases[] = {
        {"text: caption changed", AF_TEXT_DELAY, 2000, 5, true, DelayStep::PostReplay},
        {"text: waiting", AF_TEXT_DELAY, 2000, 1999, false, DelayStep::Wait},
        {"text: timed out", AF_TEXT_DELAY, 2000, 2000, false, DelayStep::End},
        {"time: caption change ignored", AF_TIME_DELAY, 500, 10, true, DelayStep::Wait},
        {"time: due", AF_TIME_DELAY, 500, 500, false, DelayStep::PostReplay},
        {"both: change first", both, 2000, 30, true, DelayStep::PostReplay},
        {"both: at the latest the text time-out", both, 2000, 2000, false, DelayStep::PostReplay},
        {"negative time-out", AF_TIME_DELAY, -5, 0, false, DelayStep::PostReplay},
    };
    for (const DelayCase& c : cases)
        EXPECT_EQ(static_cast<int>(NextDelayStep(c.flags, c.timeout, c.elapsed, c.changed)),
                  static_cast<int>(c.expected))
            << c.name;
}

// Unsigned subtraction works modulo 2^32, so now - start is 0x110, or 272 ms, although now is the
// smaller number. That is below 500 and past 200, which gives the two steps expected.
TEST(DelayThread, TickWrapAroundIsHarmless) {
    uint32_t start = 0xFFFFFF00u;
    uint32_t now = 0x00000010u;  // the counter wrapped: 0x110 ms later
    EXPECT_EQ(NextDelayStep(AF_TIME_DELAY, 500, now - start, false), DelayStep::Wait);
    EXPECT_EQ(NextDelayStep(AF_TIME_DELAY, 200, now - start, false), DelayStep::PostReplay);
}

// The text is cut at the first semicolon only, so later ones belong to the parameters. The return
// value tells whether there was a semicolon, not whether anything follows it: "a.exe;" gives true
// with empty parameters.
TEST(ExecuteThread, CommandSplit) {
    struct Case {
        const char* command;
        const char* file;
        const char* parameters;
        bool hasParameters;
    } cases[] = {
        {"notepad.exe;c:\\a.txt", "notepad.exe", "c:\\a.txt", true},
        {"notepad.exe", "notepad.exe", "", false},
        {"a.exe;b;c", "a.exe", "b;c", true},
        {";x", "", "x", true},
        {"a.exe;", "a.exe", "", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        // Left uninitialized, so the string checks also require SplitCommand to terminate both
        // buffers, even when there are no parameters.
        char file[260], parameters[260];
        EXPECT_EQ(SplitCommand(c.command, file, sizeof(file), parameters, sizeof(parameters)),
                  c.hasParameters)
            << c.command;
        EXPECT_STREQ(file, c.file) << c.command;
        EXPECT_STREQ(parameters, c.parameters) << c.command;
    }
    // Four bytes hold three characters and the terminator. The parameters must start after the
    // semicolon and not where the file name was cut, hence "ghi" and not "def".
    char small[4], rest[4];
    SplitCommand("abcdef;ghijk", small, sizeof(small), rest, sizeof(rest));
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(rest, "ghi");
}

}  // namespace
