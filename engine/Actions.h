// What carrying out an entry on a window means, decided over plain data: the placement table,
// the positioning flags, the result; the recording of a window's state; the delay thread's step;
// the split of an "Execute" command.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/WindowEntry.h"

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

// The window as the recording sees it, in screen coordinates.
struct WindowFacts {
    bool zoomed;
    bool iconic;
    int32_t left, top, right, bottom;                     // window rectangle
    int32_t screenX, screenY, screenWidth, screenHeight;  // virtual screen
};
// Records state, position and size into the entry by its "Last" flags. The result tells whether
// the Explorer view is to be read as well: the window lies on the virtual screen and the entry
// has AF_VIEW_MODE (whether the window is an Explorer window is the caller's test).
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
