/*
 * Checks the decision taken for a reported window: match it now, hold it until it is shown or
 * uncloaked, or skip it. Each row feeds one window state to DecideReport and compares both the
 * step and the mark to be used later.
 */
#include <gtest/gtest.h>

#include "engine/EntryList.h"
#include "engine/WindowPresence.h"

namespace {

TEST(WindowPresence, ReportsAreMatchedHeldOrSkippedByWhatIsOnScreen) {
    // The same mark serves as input and expected result, so the rows show that a replay mark comes
    // back unchanged, even from a hold.
    const uint32_t replay = ReplayMark(3);
    // The window's values are, in order, its mark, whether it is shown, whether it is cloaked,
    // whether it is never a window of its own, and whether it already has an entry. For a shown,
    // cloaked window with kReapplyMark, the last value decides: true gives Skip, false gives
    // HoldCloaked with mark 0, so the re-apply mark is not kept.
    struct Case {
        ReportedWindow window;
        ReportStep step;
        uint32_t markWhenShown;
        const char* why;
    } cases[] = {
        {{0, true, false, false, false}, ReportStep::Match, 0, "shown: matched now"},
        {{0, false, false, false, false}, ReportStep::HoldHidden, 0, "hidden: held for the show"},
        {{0, false, false, true, false}, ReportStep::Skip, 0, "never a window of its own"},
        {{replay, false, false, false, true},
         ReportStep::Match,
         replay,
         "a hidden window's replay is matched as it comes"},
        {{0, true, true, false, false},
         ReportStep::HoldCloaked,
         0,
         "cloaked (another desktop, a prelaunched frame): held, not matched"},
        {{0, true, true, false, true},
         ReportStep::HoldCloaked,
         0,
         "reported again while cloaked: held, its entry kept"},
        {{replay, true, true, false, true},
         ReportStep::HoldCloaked,
         replay,
         "a delay ends while the window is away: placed with its replay when it is back"},
        {{kReapplyMark, true, true, false, true},
         ReportStep::Skip,
         0,
         "re-applying the profile: a remembered window away is not placed"},
        {{kReapplyMark, true, true, false, false},
         ReportStep::HoldCloaked,
         0,
         "re-applying the profile: a window never met is met when the user sees it"},
        {{kReapplyMark, true, false, false, true},
         ReportStep::Match,
         kReapplyMark,
         "re-applying the profile: a window on screen is placed"},
        {{0, false, true, false, false},
         ReportStep::HoldHidden,
         0,
         "hidden and cloaked: the show comes first, the cloak is looked at then"},
    };
    for (const Case& c : cases) {
        const ReportDecision decision = DecideReport(c.window);
        EXPECT_EQ(decision.step, c.step) << c.why;
        EXPECT_EQ(decision.markWhenShown, c.markWhenShown) << c.why;
    }
}

}  // namespace
