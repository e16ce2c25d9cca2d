// The message box lays itself out around its text: where the lines go, how far the buttons move
// down, how wide the box becomes, which buttons show and which one is the default. All positions
// are client pixels of the box; all divisions truncate.
#pragma once
#include <cstdint>
#include <functional>

#include "framework/Monitors.h"

constexpr int kMessageTextBytes = 2047;  // longer texts are cut here
constexpr int kMessageMaxLines = 16;     // further lines are dropped

// The box's copy of its text, cut to the limits above and split at "\n".
struct MessageText {
    char buffer[kMessageTextBytes + 1];
    int lineCount;                    // 1 or more
    int lineStart[kMessageMaxLines];  // offsets into buffer
    int lineLength[kMessageMaxLines];
};

// A null text is an empty one. A text with more than 16 lines ends before the 17th.
void SplitMessageText(const char* text, MessageText* out);

struct LineExtent {
    int width, height;
};

// The box as its template made it, in pixels.
struct MessageBoxTemplate {
    int textLeft, textTop;                     // top-left of the first-line text
    int iconHeight;                            // client height of the icon
    int buttonWidth, buttonHeight, buttonTop;  // the "OK" button
    int width, height;                         // the whole box, frame included
    int clientWidthLoss;                       // width minus client width
};

// The four buttons in this order; their ids are 1, 2, 6 and 7.
enum MessageBoxButton { MBB_OK, MBB_CANCEL, MBB_YES, MBB_NO };
constexpr int kMessageBoxButtonIds[4] = {1, 2, 6, 7};

struct MessageBoxLayout {
    PwRect firstLine;      // its text is line 0
    bool hasFurtherLines;  // false: the second text control goes away
    PwRect furtherLines;   // its text starts at furtherTextOffset of the buffer
    int furtherTextOffset;
    int width, height;  // the new outer size of the box
    bool buttonShown[4];
    int buttonLeft[4];  // for the shown buttons
    int buttonTop;
    int defaultButton;  // a MessageBoxButton that is shown
};

// Measures a text in the normal or the bold font.
using MeasureTextFn = std::function<LineExtent(const char* text, bool bold)>;

MessageBoxLayout LayOutMessageBox(const MessageText& text, uint32_t flags,
                                  const MessageBoxTemplate& box, const MeasureTextFn& measure);

// The icon the flags name: 1, 2, 4 or 8, or 0 for none.
uint32_t MessageBoxIcon(uint32_t flags);
// The button set: 0x10, 0x20, 0x40 or 0x80. With no set or several, the largest named one, and
// "OK" when none is named.
uint32_t MessageBoxButtonSet(uint32_t flags);
