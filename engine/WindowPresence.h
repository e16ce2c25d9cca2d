// Whether a reported window is on screen to be matched now, or is held until it is.
//
// A window may be there without being on screen in two ways. It may be hidden (Wine reports
// windows when they are created, hidden ones included); and since Windows 8 the window manager may
// cloak it: the window counts as visible, but it is not drawn. Windows of the virtual desktops the
// user is not looking at are cloaked, and so are Store programs' frames before they are shown and
// some shell windows. A cloaked window taken for a shown one would fill the Windows list with shell
// windows, be placed on a desktop the user is not looking at, and fight the desktop switch.
//
// So a cloaked window is held like a hidden one: not matched, not learned, not given an entry,
// until the window manager uncloaks it; then it is handled as a window just shown. A remembered
// window that goes to another virtual desktop keeps its entry (and its window): a re-application
// of the profile leaves it alone while it is away, and its return is no show, so it stays where
// the user had it.
#pragma once
#include <cstdint>

enum class ReportStep {
    Match,        // match and apply now
    HoldHidden,   // wait for the show (and give up after a while)
    HoldCloaked,  // wait for the uncloak, however long it takes
    Skip,         // nothing to do
};

struct ReportedWindow {
    uint32_t mark;    // the report's mark: 0, a delay's replay, or the re-application's
    bool visible;     // the window's visible style
    bool cloaked;     // the window manager cloaks it (false where it cannot tell)
    bool neverShown;  // no window of its own to show: message-only, an input method's
    bool remembered;  // a window entry is associated with it
};

struct ReportDecision {
    ReportStep step;
    uint32_t markWhenShown;  // the mark to match it with when it is shown or uncloaked
};

constexpr uint32_t kReapplyMark = 0xFFFF1234;

ReportDecision DecideReport(const ReportedWindow& window);
