/*
 * Turns measured item parts into sizes, stacks the items of a popup, places the popup against its
 * monitor and steps a selection through a menu. ApplySizeFactors changes the parts in place, so it
 * has to run before the preferred sizes are taken; LayoutPopup calls both size functions itself.
 * Nothing is kept between calls.
 */
#include "ui/ItemLayout.h"

#include <algorithm>

void ApplySizeFactors(ItemParts& parts, float widthFactor, float heightFactor, int kitTextHeight) {
    parts.textWidth += static_cast<int>(widthFactor * kitTextHeight);
    parts.textHeight += static_cast<int>(heightFactor * kitTextHeight);
    parts.textHeight = std::max(parts.textHeight, 16);
}

int PreferredWidth(const ItemParts& p, int margin) {
    // With margin 4, no arrow margins, an image 16 wide and a text 50 wide this comes to 4 + 20 +
    // 54 = 78.
    int width = margin + p.arrowMargins * margin;
    if (p.imageWidth > 0) width += p.imageWidth + margin;
    if (p.fixedWidth > 0) width += p.fixedWidth + margin;
    if (p.textWidth > 0) width += p.textWidth + margin;
    if (p.secondWidth > 0) width += p.secondWidth + 4 * margin;
    return width;
}

int PreferredHeight(const ItemParts& p, int margin) {
    return std::max({p.imageHeight, p.textHeight, p.secondHeight, p.fixedHeight}) + 2 * margin;
}

PopupLayout LayoutPopup(std::vector<ItemParts>& parts, int margin) {
    PopupLayout layout = {};
    int widestImage = 0;
    for (const ItemParts& p : parts) widestImage = std::max(widestImage, p.imageWidth);
    layout.imageColumn = widestImage + 4;
    int widest = 0;
    // Runs after the widest image is known, because the width measured here must already include
    // the common column.
    for (ItemParts& p : parts) {
        // Fixed-size items (separators) have no image column.
        if (p.fixedWidth == 0 && p.fixedHeight == 0) p.imageWidth = layout.imageColumn;
        widest = std::max(widest, PreferredWidth(p, margin));
    }
    int y = 3;
    for (const ItemParts& p : parts) {
        const int h = PreferredHeight(p, margin);
        layout.items.push_back({3, y, 3 + widest, y + h});
        y += h;
    }
    layout.width = widest + 6;
    layout.height = y - 3 + 6;
    return layout;
}

PwPoint PopupFirstPlace(const PwRect& item, bool submenu) {
    return submenu ? PwPoint{item.right - 2, item.top - 2} : PwPoint{item.left, item.bottom};
}

PwPoint PlacePopup(const PwRect& item, int width, int height, bool submenu, const PwRect& monitor) {
    PwPoint p = PopupFirstPlace(item, submenu);
    // A submenu flips to the item's other side: for an item from 900 to 1000, width 150 and a
    // monitor ending at 1100, 998 + 150 is too far, so x becomes 750.
    if (submenu) {
        if (p.x + width > monitor.right) p.x = item.left - width;
        if (p.y + height > monitor.bottom) p.y = item.bottom - height;
    } else {
        if (p.x + width > monitor.right) p.x = item.right - width;
        if (p.y + height > monitor.bottom) p.y = item.top - height;
    }
    return p;
}

int NextSelectable(const std::vector<bool>& selectable, int current, int direction) {
    const int n = static_cast<int>(selectable.size());
    if (n == 0) return -1;
    int i = current;
    // n steps try each item once and current last, so a lone selectable item is found again.
    for (int step = 0; step < n; ++step) {
        if (i < 0)
            i = direction > 0 ? 0 : n - 1;
        else
            i = ((i + direction) % n + n) % n;
        if (selectable[i]) return i;
    }
    return -1;
}
