#include "engine/Actions.h"

#include <cstring>

#include "engine/EntryList.h"

namespace {

enum class Requested { None, Restored, Maximized, Minimized };

// With several bits set the first test wins: restore, then maximize, then minimize.
Requested RequestedState(uint32_t flags) {
    if (flags & AF_RESTORE) return Requested::Restored;
    if (flags & AF_MAXIMIZE) return Requested::Maximized;
    if (flags & AF_MINIMIZE) return Requested::Minimized;
    return Requested::None;
}

Placement FromRequested(Requested state) {
    switch (state) {
        case Requested::Restored:
            return Placement::RestoreAndPlace;
        case Requested::Maximized:
            return Placement::Maximize;
        case Requested::Minimized:
            return Placement::Minimize;
        default:
            return Placement::None;
    }
}

Placement FromRecorded(int32_t lastState) {
    switch (lastState) {
        case STATE_NORMAL:
            return Placement::RestoreAndPlace;
        case STATE_MAXIMIZED:
            return Placement::Maximize;
        case STATE_MINIMIZED:
            return Placement::Minimize;
        default:
            return Placement::None;
    }
}

Placement ChoosePlacement(const WindowEntry& entry, bool fromTemplate) {
    uint32_t flags = entry.actionFlags;
    // A lastState outside the three known values maps to None and so counts as not recorded.
    bool recorded = FromRecorded(entry.lastState) != Placement::None;
    Requested requested = RequestedState(flags);
    bool asked = (flags & (AF_MOVE | AF_SIZE)) != 0;
    // A "last" flag counts only beside its own move or size flag, and one such pair is enough.
    bool last = ((flags & AF_MOVE) && (flags & AF_LAST_POSITION)) ||
                ((flags & AF_SIZE) && (flags & AF_LAST_SIZE));
    // A window entry acts only on a recorded state; a template only on a window it has not seen.
    if (fromTemplate == recorded) return Placement::None;
    if (requested != Requested::None) return FromRequested(requested);
    // A window entry recorded as maximized with AF_MOVE alone is restored and placed; with
    // AF_LAST_POSITION added it falls through and is maximized again.
    if (asked && !last) return Placement::RestoreAndPlace;
    return fromTemplate ? Placement::None : FromRecorded(entry.lastState);
}

}  // namespace

ApplyPlan PlanApply(const WindowEntry& entry, bool fromTemplate, uint32_t mark, bool explorer) {
    // The early returns below rely on the zeroed plan: placement None and result false, with
    // execute and the delay already decided.
    ApplyPlan plan = {};
    uint32_t flags = entry.actionFlags;
    bool replay = IsReplay(mark);
    plan.execute = (flags & AF_EXECUTE) != 0;
    if ((flags & (AF_TEXT_DELAY | AF_TIME_DELAY)) && !replay) {
        plan.startDelay = true;
        // With both delay flags set, the text delay's time-out is used.
        plan.delayTimeout = (flags & AF_TEXT_DELAY) ? entry.textDelayMs : entry.timeDelayMs;
    }
    if (flags & AF_IGNORE) {
        plan.ignore = true;
        return plan;
    }
    if (flags & AF_CLOSE) {
        plan.close = true;
        return plan;
    }
    plan.placement = ChoosePlacement(entry, fromTemplate);
    if (plan.placement == Placement::RestoreAndPlace &&
        (entry.x | entry.y | entry.width | entry.height) != 0) {
        // A template's "last" values are not applied. A template with AF_RESTORE, AF_MOVE, AF_SIZE
        // and AF_LAST_SIZE gets 0x0004 | 0x0010 | 0x0400 | 0x0001 = 0x0415: moved, not resized.
        bool move = (flags & AF_MOVE) && (!(flags & AF_LAST_POSITION) || !fromTemplate);
        bool size = (flags & AF_SIZE) && (!(flags & AF_LAST_SIZE) || !fromTemplate);
        plan.setPosition = true;
        plan.positionFlags = kSwpNoZOrder | kSwpNoActivate | kSwpNoSendChanging;
        if (!move) plan.positionFlags |= kSwpNoMove;
        if (!size) plan.positionFlags |= kSwpNoSize;
    }
    plan.activate = (flags & AF_ACTIVATE) != 0;
    plan.writeView = explorer && (flags & AF_VIEW_MODE) && entry.viewMode != 0;
    plan.result = !((flags & AF_TIME_DELAY) && replay);
    return plan;
}

PwRect PlacementTarget(const WindowEntry& entry, uint32_t positionFlags, const PwRect& normal) {
    const bool move = !(positionFlags & kSwpNoMove), size = !(positionFlags & kSwpNoSize);
    const int64_t left = move ? entry.x : normal.left;
    const int64_t top = move ? entry.y : normal.top;
    const int64_t width = size ? entry.width : int64_t(normal.right) - normal.left;
    const int64_t height = size ? entry.height : int64_t(normal.bottom) - normal.top;
    return {SaturateToInt(left), SaturateToInt(top), SaturateToInt(left + width),
            SaturateToInt(top + height)};
}

WatchStep NextWatchStep(PlacementWatch& watch, const PlacementLook& look) {
    if (look.userMoving) return WatchStep::UserMoved;
    if (!watch.settled) {
        // Until the placement has taken effect, the window's rectangle and state are the ones it
        // had before: nothing to judge yet. A program that moved its window before the placement
        // took effect is judged at once; the placement asked again lands after both.
        if (!look.atPlace && !look.moved)
            return look.elapsedMs - watch.lastPlaced >= kPlacementTakesMs ? WatchStep::Done
                                                                          : WatchStep::Wait;
        watch.settled = true;
        if (watch.repeats == 0) watch.settledAt = look.elapsedMs;
    }
    if (look.stateChanged) return WatchStep::UserMoved;
    if (look.elapsedMs - watch.settledAt >= kPlacementWatchMs) return WatchStep::Done;
    if (look.atPlace) return WatchStep::Wait;
    if (watch.repeats >= kMaxPlacementRepeats) return WatchStep::GaveUp;
    ++watch.repeats;
    watch.settled = false;
    watch.lastPlaced = look.elapsedMs;
    return WatchStep::PlaceAgain;
}

bool RecordState(WindowEntry& entry, bool recordState, const WindowFacts& window) {
    if (recordState) {
        entry.lastState = STATE_NORMAL;
        if (window.zoomed) entry.lastState = STATE_MAXIMIZED;
        if (window.iconic) entry.lastState = STATE_MINIMIZED;
    }
    // A recorded state that the window has now: a normal window gives its rectangle, a minimized
    // or maximized one the rectangle it returns to.
    const bool restored = !window.zoomed && !window.iconic;
    const bool normal = !restored && window.normalKnown;
    bool place = false;
    if (entry.lastState == STATE_NORMAL) place = restored;
    if (entry.lastState == STATE_MAXIMIZED || entry.lastState == STATE_MINIMIZED) place = normal;
    const int64_t left = normal ? window.normalLeft : window.left;
    const int64_t top = normal ? window.normalTop : window.top;
    const int64_t right = normal ? window.normalRight : window.right;
    const int64_t bottom = normal ? window.normalBottom : window.bottom;
    // 64-bit arithmetic: a damaged or extreme rectangle must not overflow.
    int64_t screenRight = int64_t{window.screenX} + window.screenWidth;
    int64_t screenBottom = int64_t{window.screenY} + window.screenHeight;
    bool onScreen = left < screenRight && right > window.screenX && top < screenBottom &&
                    bottom > window.screenY;
    if (!onScreen) return false;
    if (place) {
        if (entry.actionFlags & AF_LAST_POSITION) {
            entry.x = static_cast<int32_t>(left);
            entry.y = static_cast<int32_t>(top);
        }
        if (entry.actionFlags & AF_LAST_SIZE) {
            entry.width = SaturateToInt(right - left);
            entry.height = SaturateToInt(bottom - top);
        }
    }
    return (entry.actionFlags & AF_VIEW_MODE) != 0;
}

DelayStep NextDelayStep(uint32_t actionFlags, int32_t timeoutMs, uint32_t elapsedMs,
                        bool captionChanged) {
    if ((actionFlags & AF_TEXT_DELAY) && captionChanged) return DelayStep::PostReplay;
    // A negative time-out from a damaged file counts as none: the delay ends at once.
    uint32_t timeout = timeoutMs < 0 ? 0 : static_cast<uint32_t>(timeoutMs);
    // With a time-out of 1000, 999 ms still waits and 1000 ms is finished. A text delay alone then
    // ends without a replay; with AF_TIME_DELAY set one is posted.
    if (elapsedMs >= timeout)
        return (actionFlags & AF_TIME_DELAY) ? DelayStep::PostReplay : DelayStep::End;
    return DelayStep::Wait;
}

// "a.exe;-x;y" gives "a.exe" and "-x;y". Text that does not fit is cut and still terminated, a
// buffer of size 0 is not written, and the result tells only whether there was a ";", not whether
// something was cut.
bool SplitCommand(const char* command, char* file, size_t fileSize, char* parameters,
                  size_t parametersSize) {
    const char* separator = std::strchr(command, ';');
    size_t fileLength = separator ? static_cast<size_t>(separator - command) : std::strlen(command);
    if (fileSize) {
        size_t n = fileLength < fileSize - 1 ? fileLength : fileSize - 1;
        std::memcpy(file, command, n);
        file[n] = '\0';
    }
    if (parametersSize) parameters[0] = '\0';
    if (!separator) return false;
    if (parametersSize) {
        size_t length = std::strlen(separator + 1);
        size_t n = length < parametersSize - 1 ? length : parametersSize - 1;
        std::memcpy(parameters, separator + 1, n);
        parameters[n] = '\0';
    }
    return true;
}
