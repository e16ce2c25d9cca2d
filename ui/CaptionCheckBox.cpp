/*
 * Decides whether a check box belongs on a caption line and how many spaces make room for it
 * there.
 */
#include "ui/CaptionCheckBox.h"

#include <cstdlib>

bool SitsOnCaption(const PwRect& checkBox, const PwRect& window, uint32_t windowStyle) {
    if ((windowStyle & 7) == 0) return false;
    if (std::abs(checkBox.top - window.top) > checkBox.Height() / 2) return false;
    return checkBox.left >= window.left && checkBox.left < window.right;
}

int CaptionSpaceCount(int height, int widthOfSpaceA, int widthOfA) {
    int space = widthOfSpaceA - widthOfA;
    if (space < 1) space = 1;
    // Height 13 with 3-pixel spaces gives 13 / 3 + 1 = 5.
    return (height > 0 ? height : 0) / space + 1;
}
