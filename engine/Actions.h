// What carrying out an entry on a window means, decided over plain data: the placement table,
// the positioning flags, the result; the recording of a window's state; the delay thread's step;
// the split of an "Execute" command.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/WindowEntry.h"
#include "framework/Monitors.h"

enum class Placement { None, RestoreAndPlace, Maximize, Minimize };

// SetWindowPos flags with the values the system defines.
constexpr uint32_t kSwpNoSize = 0x0001;
constexpr uint32_t kSwpNoMove = 0x0002;
constexpr uint32_t kSwpNoZOrder = 0x0004;
constexpr uint32_t kSwpNoActivate = 0x0010;
constexpr uint32_t kSwpNoSendChanging = 0x0400;

struct ApplyPlan {
    bool execute;          // start an execute thread with the entry's command
    bool startDelay;       // start a delay thread
    int32_t delayTimeout;  // its time-out in milliseconds
    bool close;            // post WM_CLOSE, nothing more
    bool ignore;           // leave the window alone
    Placement placement;
    bool setPosition;  // after the restore: SetWindowPos with positionFlags
    uint32_t positionFlags;
    bool activate;
    bool writeView;  // set the Explorer view from the entry
    bool result;     // false: the window is not associated with the entry
};

ApplyPlan PlanApply(const WindowEntry& entry, bool fromTemplate, uint32_t mark, bool explorer);

// Where a restore-and-place puts the window before the reachability check: the entry's place
// where the move applies and its size where the size applies (positionFlags without kSwpNoMove,
// kSwpNoSize), the window's normal (restored) rectangle for what they leave out. The normal
// rectangle is the one that counts whatever state the window is in when it is placed: the
// minimized or maximized rectangle is gone once the window is restored. Any int32 in the entry
// is safe: the sums are taken in 64 bits and held to the int range.
PwRect PlacementTarget(const WindowEntry& entry, uint32_t positionFlags, const PwRect& normal);

// A program that restores its own saved place a moment after its window was shown would undo the
// placement. For a while after a window was placed it is watched: when its own program moves or
// sizes it (not the user: no move/size loop, no change of its show state), it is placed again,
// at most kMaxPlacementRepeats times, so a program that fights back never starts a tug of war.
constexpr uint32_t kPlacementWatchMs = 1200;  // from the moment the place took effect
constexpr uint32_t kPlacementTakesMs = 1000;  // longest wait for a placement to take effect
constexpr int kMaxPlacementRepeats = 3;

struct PlacementWatch {
    bool settled;         // the window stood at its place since the last placement
    int repeats;          // placements made again
    uint32_t settledAt;   // ms since the watch began, when the place first took effect
    uint32_t lastPlaced;  // ms since the watch began, of the last placement
};

// One look at the watched window, elapsedMs after the watch began.
struct PlacementLook {
    uint32_t elapsedMs;
    bool atPlace;  // its rectangle is the place it was given
    // Its rectangle is no longer the one it had when the last placement was asked for: that
    // placement, or a move of its program, has taken effect since.
    bool moved;
    bool userMoving;    // the user moves or sizes it (a move/size loop), or did since the last look
    bool stateChanged;  // minimized, maximized or hidden since it was placed
};

enum class WatchStep {
    Wait,        // look again
    PlaceAgain,  // its own program moved it: give it its place again
    UserMoved,   // the user moved it or changed its state: leave it, the move is the user's
    GaveUp,      // its program moved it more often than the bound: leave it where it is
    Done,        // the time is over (or the place never took effect)
};

WatchStep NextWatchStep(PlacementWatch& watch, const PlacementLook& look);

// The window as the recording sees it, in screen coordinates.
struct WindowFacts {
    bool zoomed;
    bool iconic;
    int32_t left, top, right, bottom;                     // window rectangle
    int32_t screenX, screenY, screenWidth, screenHeight;  // virtual screen
    // The normal (restored) rectangle, which a minimized or maximized window returns to, when the
    // system tells it.
    bool normalKnown;
    int32_t normalLeft, normalTop, normalRight, normalBottom;
};
// Records state, position and size into the entry by its "Last" flags. A minimized or maximized
// window records its normal rectangle, never the minimized or maximized one; when its normal
// rectangle is not known, the entry keeps the place it has. The result tells whether the Explorer
// view is to be read as well: the window's rectangle (the normal one where known) lies on the
// virtual screen and the entry has AF_VIEW_MODE (whether the window is an Explorer window is the
// caller's test).
bool RecordState(WindowEntry& entry, bool recordState, const WindowFacts& window);

enum class DelayStep { Wait, PostReplay, End };
// One turn of the delay thread. elapsedMs is the 32-bit unsigned tick difference, so the tick
// counter's wrap-around does not matter.
DelayStep NextDelayStep(uint32_t actionFlags, int32_t timeoutMs, uint32_t elapsedMs,
                        bool captionChanged);

// "file;parameters": the file before the first ";" and the parameters after it; without ";" the
// whole text is the file and there are no parameters (false).
bool SplitCommand(const char* command, char* file, size_t fileSize, char* parameters,
                  size_t parametersSize);
