// What a change of the monitors means: when moves are learned again, and when the screen
// triggers are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DisplaySettle.h"

namespace {

const MonitorLayout kLaptop = {{0, 0, 1280, 1024}};
const MonitorLayout kDocked = {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};
const MonitorLayout kDockedLeft = {{0, 0, 1280, 1024}, {-1024, 0, 0, 768}};

// One event of a sequence: a display-change message, a move report read, or the settle timer.
enum class Event { Change, Move, Settled };
struct Step {
    Event event;
    const MonitorLayout* now;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool checksTriggers;  // what the settle timer says at the end
};

TEST(DisplaySettle, TriggersAreCheckedOnlyForALayoutThatChanged) {
    const Case cases[] = {
        {"undock", {{Event::Change, &kLaptop}, {Event::Settled, &kLaptop}}, true},
        {"dock", {{Event::Change, &kDocked}, {Event::Settled, &kDocked}}, true},
        {"a blink",
         {{Event::Change, &kLaptop}, {Event::Change, &kDocked}, {Event::Settled, &kDocked}},
         false},
        // The system's moves, read before its message arrived, show the gone monitor too.
        {"a blink seen in a move first",
         {{Event::Move, &kLaptop}, {Event::Change, &kDocked}, {Event::Settled, &kDocked}},
         false},
        {"a blink seen only in moves",
         {{Event::Move, &kLaptop}, {Event::Settled, &kDocked}},
         false},
        {"undocked and docked on the other side",
         {{Event::Change, &kLaptop}, {Event::Change, &kDockedLeft}, {Event::Settled, &kDockedLeft}},
         true},
        // A change of something else (colour depth, a resolution set back at once): checked.
        {"the monitors never differed",
         {{Event::Change, &kDocked}, {Event::Settled, &kDocked}},
         true},
        {"a change seen only in a move",
         {{Event::Move, &kLaptop}, {Event::Settled, &kLaptop}},
         true},
    };
    for (const Case& c : cases) {
        DisplaySettle settle;
        settle.Start(kDocked);
        bool checks = false;
        for (const Step& step : c.steps) {
            bool startTimer = false;
            switch (step.event) {
                case Event::Change:
                    EXPECT_TRUE(settle.OnChange(*step.now)) << c.name;
                    break;
                case Event::Move:
                    EXPECT_FALSE(settle.MayLearn(*step.now, &startTimer)) << c.name;
                    EXPECT_TRUE(startTimer) << c.name;
                    break;
                case Event::Settled:
                    checks = settle.OnSettled(*step.now);
                    break;
            }
        }
        EXPECT_EQ(checks, c.checksTriggers) << c.name;
        EXPECT_FALSE(settle.Unsettled()) << c.name;
    }
}

TEST(DisplaySettle, NothingIsLearnedFromTheFirstSignOfAChangeUntilTheLayoutHeldStill) {
    DisplaySettle settle;
    settle.Start(kDocked);
    bool startTimer = true;
    EXPECT_TRUE(settle.MayLearn(kDocked, &startTimer));
    EXPECT_FALSE(startTimer);

    settle.OnChange(kLaptop);
    EXPECT_FALSE(settle.MayLearn(kLaptop, &startTimer));
    EXPECT_FALSE(startTimer) << "the change's own timer runs already";
    settle.OnSettled(kLaptop);
    EXPECT_TRUE(settle.MayLearn(kLaptop, &startTimer)) << "the new layout is the settled one";

    // A move read with other monitors than the settled ones begins a change by itself.
    EXPECT_FALSE(settle.MayLearn(kDocked, &startTimer));
    EXPECT_TRUE(startTimer);
    EXPECT_TRUE(settle.Unsettled());
    EXPECT_FALSE(settle.MayLearn(kDocked, &startTimer));
    EXPECT_FALSE(startTimer);
    EXPECT_TRUE(settle.OnSettled(kDocked));
    EXPECT_TRUE(settle.MayLearn(kDocked, &startTimer));
}

// A blink followed later by a real change is judged on its own.
TEST(DisplaySettle, EachChangeIsJudgedAgainstTheLayoutSettledBeforeIt) {
    DisplaySettle settle;
    settle.Start(kDocked);
    settle.OnChange(kLaptop);
    settle.OnChange(kDocked);
    EXPECT_FALSE(settle.OnSettled(kDocked));
    settle.OnChange(kDocked);
    EXPECT_TRUE(settle.OnSettled(kDocked)) << "no monitor differed in this change";
    settle.OnChange(kLaptop);
    EXPECT_TRUE(settle.OnSettled(kLaptop));
}

}  // namespace
