// Layout arithmetic of UI items and popup menus: an item's preferred size from its measured
// parts, the stacking of a popup's items, where a popup opens against its monitor, and the
// keyboard's walk over a menu's items.
#pragma once
#include <vector>

#include "framework/Monitors.h"

// The measured parts of one item (pixels); 0 means the part is absent.
struct ItemParts {
    int imageWidth, imageHeight;
    int textWidth, textHeight;
    int secondWidth, secondHeight;  // the right-aligned second text (a shortcut)
    int fixedWidth, fixedHeight;    // sizes a class sets itself (a separator's thickness)
    int arrowMargins;               // 6 for a split menu item or a menu item inside a popup
};

// Adds the definition's extra width and height (factors of the kit's text height) to the text
// and raises the text height to at least 16.
void ApplySizeFactors(ItemParts& parts, float widthFactor, float heightFactor, int kitTextHeight);

// Preferred size: the tallest part plus two margins high; a margin, then each present part with
// the margins that follow it (four after the second text) wide.
int PreferredWidth(const ItemParts& parts, int margin);
int PreferredHeight(const ItemParts& parts, int margin);

// A popup's items stacked from (3, 3), all as wide as the widest item; the popup is 6 pixels
// wider and higher than its items. parts' image widths are first set to the common image column
// (the widest image plus 4).
struct PopupLayout {
    std::vector<PwRect> items;  // in popup client coordinates
    int width, height;
    int imageColumn;
};
PopupLayout LayoutPopup(std::vector<ItemParts>& parts, int margin);

// Where a popup of the given size opens for its item (screen rectangle). A menu of a horizontal
// bar (or of a point, as the window menu at the cursor) opens below the item, left-aligned; a
// submenu opens beside it. monitor is the monitor holding that first place.
PwPoint PopupFirstPlace(const PwRect& item, bool submenu);
PwPoint PlacePopup(const PwRect& item, int width, int height, bool submenu, const PwRect& monitor);

// The keyboard's next item: from current (-1: none) in the direction (+1 down, -1 up), wrapping
// around and skipping items that cannot be selected; -1 when none can.
int NextSelectable(const std::vector<bool>& selectable, int current, int direction);
