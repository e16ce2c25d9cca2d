/*
 * Holds the rules behind a window's flags, menu, placing, resizing and status text. The flags word
 * is the shared state: StylesFromFlags turns it into Win32 styles, WindowMenuStates into check
 * marks, and FlagsAfterCommand returns the word as a menu command leaves it. For a resize by
 * mouse, BorderZone names the grabbed part of the border and DragRect takes that number. Only
 * StatusTextList keeps data between calls.
 */
#include "ui/WindowRules.h"

#include <algorithm>

#include "ui/Commands.h"

namespace {

constexpr uint32_t kWsPopup = 0x80000000;
constexpr uint32_t kWsClipSiblings = 0x04000000;
constexpr uint32_t kWsClipChildren = 0x02000000;
constexpr uint32_t kWsMaximize = 0x01000000;
// Includes the kWsDlgFrame bit, so a captioned window has that bit either way.
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsDlgFrame = 0x00400000;
constexpr uint32_t kWsSysMenu = 0x00080000;
constexpr uint32_t kWsThickFrame = 0x00040000;
constexpr uint32_t kWsMinimizeBox = 0x00020000;
constexpr uint32_t kWsMaximizeBox = 0x00010000;
constexpr uint32_t kWsExTopmost = 0x00000008;
constexpr uint32_t kWsExAcceptFiles = 0x00000010;
constexpr uint32_t kWsExToolWindow = 0x00000080;
constexpr uint32_t kWsExAppWindow = 0x00040000;

// The remainder is brought into 0 to modulus - 1 even for a negative value. A modulus of 0 or
// less, as for a window that fills the monitor, returns the value unchanged instead of dividing by
// it.
int Wrap(int value, int modulus) {
    if (modulus <= 0) return value;
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

}  // namespace

WindowStyles StylesFromFlags(uint32_t flags) {
    // Borderless overrides the resizable and caption flags: no frame, size border or caption bit
    // is set, whatever else the flags ask for. Without a caption but not borderless, the dialog
    // frame remains.
    const bool borderless = (flags & kWinBorderless) != 0;
    uint32_t style = kWsPopup | kWsClipSiblings | kWsClipChildren | kWsSysMenu;
    if (!borderless) style |= kWsDlgFrame;
    if ((flags & kWinResizable) && !borderless)
        style |= kWsThickFrame | kWsMinimizeBox | kWsMaximizeBox;
    if (!(flags & kWinNoCaption) && !borderless) style |= kWsCaption;
    if (flags & kWinMaximized) style |= kWsMaximize;
    uint32_t ex = 0;
    if (flags & kWinShowOnTaskbar) ex |= kWsExAppWindow;
    if (flags & kWinSmallCaption) ex |= kWsExToolWindow;
    if (flags & kWinAlwaysOnTop) ex |= kWsExTopmost;
    if (flags & kWinAcceptFiles) ex |= kWsExAcceptFiles;
    return {style, ex};
}

// A 0 in any of the four values means "choose one", so an explicit position of 0 is also replaced.
// Each further n shifts the window by 40 pixels. On a 1920 x 1080 monitor at the origin the size
// becomes 1280 x 720 and n = 0 starts at (320, 180); for n = 5 the top would be 380 and wraps at
// 360 to 20.
PwRect DefaultWindowPlace(const PwRect& m, int n, int left, int top, int width, int height) {
    if (width == 0) width = m.Width() * 2 / 3;
    if (height == 0) height = m.Height() * 2 / 3;
    if (left == 0) left = Wrap((m.Width() - width) / 2 + 40 * n, m.right - width);
    if (top == 0) top = Wrap((m.Height() - height) / 2 + 40 * n, m.bottom - height);
    return {left, top, left + width, top + height};
}

std::vector<uint16_t> WindowMenuList(const std::vector<uint16_t>& bars) {
    std::vector<uint16_t> list(bars);
    // The separator only divides the bars from the fixed entries, so without bars the list starts
    // with those entries.
    if (!bars.empty()) list.push_back(kIdSeparator);
    for (uint16_t id :
         {kWmAlwaysOnTop, kWmShowOnTaskbar, kWmCaption, kWmColor, kWmLock, kWmTransparency})
        list.push_back(id);
    list.push_back(kIdListEnd);
    return list;
}

std::vector<MenuEntryState> WindowMenuStates(uint32_t flags, int scheme, int transparency,
                                             bool ghost, bool hasBars) {
    std::vector<MenuEntryState> s;
    auto add = [&s](uint16_t id, bool checked, bool enabled = true) {
        s.push_back({id, checked, enabled});
    };
    add(kWmAlwaysOnTop, flags & kWinAlwaysOnTop);
    add(kWmShowOnTaskbar, flags & kWinShowOnTaskbar);
    const bool small = flags & kWinSmallCaption;
    const bool none = flags & kWinNoCaption;
    const bool borderless = flags & kWinBorderless;
    // Normal has no flag of its own; it is checked when none of the three caption flags is set.
    add(kWmCaptionNormal, !small && !none && !borderless);
    add(kWmCaptionSmall, small);
    add(kWmCaptionNone, none);
    add(kWmCaptionBorderless, borderless);
    add(kWmColorNone, scheme == 0);
    add(kWmColorDefault, scheme == 1);
    add(kWmColorCustom, scheme == 2);
    // The two bar locks keep their check marks but are disabled while the window has no bars.
    add(kWmLockBarPositions, flags & kWinLockBarPositions, hasBars);
    add(kWmLockBarSizes, flags & kWinLockBarSizes, hasBars);
    add(kWmLockPosition, flags & kWinLockPosition);
    add(kWmLockSize, flags & kWinLockSize);
    add(kWmLockAll, (flags & kWinAllLocks) == kWinAllLocks);
    add(kWmLockResolution, flags & kWinLockResolution);
    add(kWmTransparencyOff, transparency == 0);
    // Relies on the nine ids following kWmTransparencyOff without a gap. A transparency of 30
    // checks the third; a value between the tens, such as 35, checks none.
    for (int i = 1; i <= 9; ++i)
        add(static_cast<uint16_t>(kWmTransparencyOff + i), transparency == 10 * i);
    add(kWmGhost, ghost, transparency > 0);
    return s;
}

uint32_t FlagsAfterCommand(uint32_t flags, uint16_t id) {
    // The caption styles exclude each other, so each caption command clears all three bits before
    // it sets its own.
    const uint32_t captionBits = kWinSmallCaption | kWinNoCaption | kWinBorderless;
    switch (id) {
        case kWmAlwaysOnTop:
            return flags ^ kWinAlwaysOnTop;
        case kWmShowOnTaskbar:
            return flags ^ kWinShowOnTaskbar;
        case kWmCaptionNormal:
            return flags & ~captionBits;
        case kWmCaptionSmall:
            return (flags & ~captionBits) | kWinSmallCaption;
        case kWmCaptionNone:
            return (flags & ~captionBits) | kWinNoCaption;
        case kWmCaptionBorderless:
            return (flags & ~captionBits) | kWinBorderless;
        case kWmLockBarPositions:
            return flags ^ kWinLockBarPositions;
        case kWmLockBarSizes:
            return flags ^ kWinLockBarSizes;
        case kWmLockPosition:
            return flags ^ kWinLockPosition;
        case kWmLockSize:
            return flags ^ kWinLockSize;
        case kWmLockAll:
            // With only some of the locks set, the command sets the rest; it clears them only when
            // all are set.
            return (flags & kWinAllLocks) == kWinAllLocks ? flags & ~kWinAllLocks
                                                          : flags | kWinAllLocks;
        case kWmLockResolution:
            return flags ^ kWinLockResolution;
        default:
            // Commands that are not kept in the flags, such as the colour and transparency ones,
            // leave them unchanged.
            return flags;
    }
}

// Zones run counter-clockwise from the top left corner (1) over left (2), bottom (4) and right (6)
// to the top (8); 0 is the inside. The border is 5 pixels deep: in a 200 x 100 window the point
// (197, 50) gives 6.
int BorderZone(int x, int y, int w, int h) {
    if (x >= 5 && x < w - 5 && y >= 5 && y < h - 5) return 0;
    if (x < 5) return y < 5 ? 1 : y >= h - 5 ? 3 : 2;
    if (x < w - 5) return y < 5 ? 8 : 4;
    if (y < 5) return 7;
    if (y < h - 5) return 6;
    return 5;
}

// d holds the distances from the mouse to the left, top, right and bottom edges, so a grabbed edge
// keeps its distance and does not jump to the mouse. With d[2] = 3 and the mouse at 520, the right
// edge goes to 523. Edges outside the zone stay, and zone 0 returns current.
PwRect DragRect(int zone, int cx, int cy, const int d[4], const PwRect& current) {
    PwRect r = current;
    const bool left = zone == 1 || zone == 2 || zone == 3;
    const bool right = zone == 5 || zone == 6 || zone == 7;
    const bool top = zone == 1 || zone == 7 || zone == 8;
    const bool bottom = zone == 3 || zone == 4 || zone == 5;
    if (left) r.left = cx - d[0];
    if (top) r.top = cy - d[1];
    if (right) r.right = cx + d[2];
    if (bottom) r.bottom = cy + d[3];
    return r;
}

void StatusTextList::Set(int32_t key, const std::string& text) {
    auto at =
        std::find_if(pairs_.begin(), pairs_.end(), [key](const auto& p) { return p.first == key; });
    // Replacing a text keeps the key's place in the list, so an update does not move it to the
    // end, where Shown looks.
    if (!text.empty()) {
        if (at != pairs_.end())
            at->second = text;
        else
            pairs_.emplace_back(key, text);
        return;
    }
    if (at != pairs_.end()) pairs_.erase(at);
    // After a removal, the text under -1 survives only as long as some key of 0 or more remains.
    // With keys -1 and 5, clearing 5 drops both; with -1, -3 and 5 it leaves -3.
    const bool onlyNegative =
        std::all_of(pairs_.begin(), pairs_.end(), [](const auto& p) { return p.first < 0; });
    if (onlyNegative) {
        auto first =
            std::find_if(pairs_.begin(), pairs_.end(), [](const auto& p) { return p.first == -1; });
        if (first != pairs_.end()) pairs_.erase(first);
    }
}

std::string StatusTextList::Shown() const {
    // The text under -1 takes precedence over the others; without it the key added last is shown,
    // and an empty list gives an empty string.
    for (const auto& p : pairs_)
        if (p.first == -1) return p.second;
    return pairs_.empty() ? std::string() : pairs_.back().second;
}
