// A check box placed on the top line of a group box becomes part of the group box's caption:
// the decisions, in dialog client pixels.
#pragma once
#include <cstdint>

#include "framework/Monitors.h"

// True when the check box sits on the caption line of the window found just left of it: that
// window's style has a kind in its low three bits (not a plain static or push button), its top is
// within half the check box's height of the check box's top, and the check box's left edge lies
// inside it horizontally.
bool SitsOnCaption(const PwRect& checkBox, const PwRect& window, uint32_t windowStyle);

// Number of spaces that cover a square of the given height in front of the caption text: the
// height over the width of one space, plus 1. The space is measured as " A" minus "A"; a font
// whose space measures nothing counts it as one pixel.
int CaptionSpaceCount(int height, int widthOfSpaceA, int widthOfA);
