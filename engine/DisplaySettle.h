// What a change of the monitors means for the engine, decided over plain data.
//
// When a monitor goes, Windows moves the windows that stood on it onto the ones left, and those
// moves arrive as ordinary move reports. They are the system's, not the user's: from the first
// sign of a change (a display-change message, or a move report read while the monitors differ
// from the layout last settled) until the layout has held still for the settle time, moves are
// not learned. The screen triggers are checked once the layout has held still, so a monitor that
// sleeps and wakes within the settle time (a blink) switches nothing and moves no window; a
// display change that leaves the monitors as they were all along (a colour depth, a resolution
// set back) is checked as before.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/Monitors.h"

// The settle time, restarted by every further change; never below the 50 ms the system needs
// to report every monitor.
constexpr uint32_t kDisplaySettleMs = 2000;
static_assert(kDisplaySettleMs >= 50, "the system needs 50 ms to report every monitor");

using MonitorLayout = std::vector<PwRect>;
bool SameLayout(const MonitorLayout& a, const MonitorLayout& b);

class DisplaySettle {
  public:
    // The layout at the program's start: the first settled one.
    void Start(const MonitorLayout& now);
    // A display-change message: the settle time starts again. True: start the settle timer.
    bool OnChange(const MonitorLayout& now);
    // A window moved or closed with the monitors as they are now: whether its place may be
    // learned. A layout other than the settled one starts a change (OnChange) and says no;
    // `startTimer` tells the caller to start the settle timer then.
    bool MayLearn(const MonitorLayout& now, bool* startTimer);
    // The settle timer ran out: the layout held still. True when the screen triggers are to be
    // checked: the monitors differ from those before the change, or never differed during it.
    bool OnSettled(const MonitorLayout& now);
    bool Unsettled() const { return unsettled_; }

  private:
    void Note(const MonitorLayout& now);
    MonitorLayout settled_;
    bool unsettled_ = false;
    bool differed_ = false;  // the layout was seen other than the settled one during the change
};
