// The decisions of framework windows in plain data: styles from the flag word, the default place
// of a new window, the window menu's list and check marks, what its commands do to the flag
// word, the transparency's alpha, the border zones of a window that draws its own frame, and the
// status text list.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/Monitors.h"

// Bits of a framework window's flag word.
enum WindowFlag : uint32_t {
    kWinShowOnTaskbar = 0x00000001,
    kWinResizable = 0x00000002,
    kWinLockResolution = 0x00000004,
    kWinNoCaption = 0x00000008,
    kWinSmallCaption = 0x00000010,
    kWinLockBarPositions = 0x00000020,
    kWinLockBarSizes = 0x00000040,
    kWinLockPosition = 0x00000080,
    kWinAlwaysOnTop = 0x00000100,
    kWinMaximized = 0x00000200,
    kWinMainWindow = 0x00000400,
    kWinBorderless = 0x00000800,
    kWinLockSize = 0x00001000,
    kWinAcceptFiles = 0x00002000,
    kWinKeepOnDisplayChange = 0x10000000,
};
constexpr uint32_t kWinAllLocks =
    kWinLockBarPositions | kWinLockBarSizes | kWinLockPosition | kWinLockSize;

// Window menu command ids.
enum WindowMenuId : uint16_t {
    kWmWindowMenu = 61701,
    kWmAlwaysOnTop = 61712,
    kWmShowOnTaskbar = 61713,
    kWmCaption = 61728,
    kWmCaptionNormal = 61729,
    kWmCaptionSmall = 61730,
    kWmCaptionNone = 61731,
    kWmCaptionBorderless = 61732,
    kWmColor = 61744,
    kWmColorNone = 61745,
    kWmColorDefault = 61746,
    kWmColorCustom = 61747,
    kWmColorBackground = 61748,
    kWmColorFocus = 61749,
    kWmColorText = 61750,
    kWmColorHighlightedText = 61751,
    kWmLock = 61760,
    kWmLockBarPositions = 61761,
    kWmLockBarSizes = 61762,
    kWmLockPosition = 61763,
    kWmLockSize = 61764,
    kWmLockAll = 61765,
    kWmLockResolution = 61766,
    kWmTransparency = 61776,
    kWmTransparencyOff = 61777,
    kWmTransparency10 = 61778,
    kWmTransparency90 = 61786,
    kWmGhost = 61787,
};

// Window styles, by their Win32 values.
struct WindowStyles {
    uint32_t style;
    uint32_t exStyle;
};
WindowStyles StylesFromFlags(uint32_t flags);

// The place of a new window where left, top, width or height are 0: two thirds of the monitor,
// centred and moved 40 pixels right and down per window number, wrapped inside the monitor.
PwRect DefaultWindowPlace(const PwRect& monitor, int windowNumber, int left, int top, int width,
                          int height);

// Alpha of a layered window at a transparency in percent.
inline int TransparencyAlpha(int percent) {
    return (100 - percent) * 255 / 100;
}

// The window menu's list for a window with these bars (their command ids): bars and a separator
// first, then the fixed entries, ending with 65535.
std::vector<uint16_t> WindowMenuList(const std::vector<uint16_t>& bars);

// Check and enable states of the window menu's entries before it opens.
struct MenuEntryState {
    uint16_t id;
    bool checked;
    bool enabled;
};
std::vector<MenuEntryState> WindowMenuStates(uint32_t flags, int scheme, int transparency,
                                             bool ghost, bool hasBars);

// The flag word after a caption-style, lock or taskbar command; unchanged for other ids.
uint32_t FlagsAfterCommand(uint32_t flags, uint16_t id);

// Border dragging of windows without a system frame. Zones: 0 inside, 1 top-left, 2 left,
// 3 bottom-left, 4 bottom, 5 bottom-right, 6 right, 7 top-right, 8 top.
int BorderZone(int x, int y, int width, int height);
// The window rectangle while dragging a zone: the zone's edges follow the cursor at the
// distances taken when the drag began (left, top, right, bottom).
PwRect DragRect(int zone, int cursorX, int cursorY, const int distance[4], const PwRect& current);

// Status texts of a window: pairs of key and text; -3 holds the default text, -2 the hot item's
// description.
class StatusTextList {
  public:
    // An empty text removes the key's pair and, when only negative keys are left, also the first
    // pair with key -1.
    void Set(int32_t key, const std::string& text);
    // The first pair with key -1, else the last pair; empty when there is none.
    std::string Shown() const;
    const std::vector<std::pair<int32_t, std::string>>& Pairs() const { return pairs_; }

  private:
    std::vector<std::pair<int32_t, std::string>> pairs_;
};
