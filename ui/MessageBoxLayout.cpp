#include "ui/MessageBoxLayout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/MessageBoxFlags.h"

namespace {

PwRect Place(int x, int y, int width, int height) {
    return PwRect{x, y, x + width, y + height};
}

}  // namespace

void SplitMessageText(const char* text, MessageText* out) {
    size_t length = 0;
    if (text) {
        // The search stops at the limit, so a longer text needs no terminator within it; the
        // buffer's one extra byte takes the terminator added below.
        const void* end = std::memchr(text, '\0', kMessageTextBytes);
        length = end ? static_cast<size_t>(static_cast<const char*>(end) - text)
                     : static_cast<size_t>(kMessageTextBytes);
        std::memcpy(out->buffer, text, length);
    }
    out->buffer[length] = '\0';
    out->lineCount = 0;
    int start = 0;
    // Line breaks stay in the buffer, so everything from the second line on can be shown as one
    // string. An empty text still yields one line of length 0, and a trailing break yields an
    // empty last line.
    for (int i = 0;; ++i) {
        const char c = out->buffer[i];
        if (c != '\n' && c != '\0') continue;
        out->lineStart[out->lineCount] = start;
        out->lineLength[out->lineCount] = i - start;
        ++out->lineCount;
        if (c == '\0') break;
        if (out->lineCount == kMessageMaxLines) {
            out->buffer[i] = '\0';  // the rest of the message would not fit the box's lines
            break;
        }
        start = i + 1;
    }
}

uint32_t MessageBoxIcon(uint32_t flags) {
    // Only an exact match counts: two icon bits together give 0, no icon.
    const uint32_t icon = flags & MBF_ICON_MASK;
    return icon == MBF_ERROR || icon == MBF_EXCLAMATION || icon == MBF_INFORMATION ||
                   icon == MBF_QUESTION
               ? icon
               : 0;
}

uint32_t MessageBoxButtonSet(uint32_t flags) {
    // The order of this list decides which set wins when flags name several.
    for (uint32_t set : {MBF_YESNOCANCEL, MBF_YESNO, MBF_OKCANCEL})
        if (flags & set) return set;
    return MBF_OK;
}

MessageBoxLayout LayOutMessageBox(const MessageText& text, uint32_t flags,
                                  const MessageBoxTemplate& box, const MeasureTextFn& measure) {
    MessageBoxLayout layout = {};
    const bool bold = (flags & MBF_FIRST_LINE_BOLD) != 0;
    const int n = std::max(1, std::min(text.lineCount, kMessageMaxLines));

    int w[kMessageMaxLines] = {};
    int h[kMessageMaxLines] = {};
    int widest = 0;
    int rest = 0;
    for (int k = 0; k < n; ++k) {
        std::string line(text.buffer + text.lineStart[k], static_cast<size_t>(text.lineLength[k]));
        if (line.empty()) line = " ";  // an empty line keeps its height
        const LineExtent extent = measure(line.c_str(), k == 0 && bold);
        w[k] = extent.width + 8;
        h[k] = extent.height + 1;
        widest = std::max(widest, w[k]);
        if (k > 0) rest += h[k];
    }
    const int h0 = h[0] + 2;
    const int tx = box.textLeft;
    const int ty = box.textTop;
    const int ih = box.iconHeight;

    if (n == 1) {
        layout.firstLine = Place(tx, ty + (ih - h0) / 2, w[0], h0);
    } else if (n == 2) {
        const int d = (ih - h[1] - h0) / 2;
        layout.firstLine = Place(tx, ty + d, w[0], h0);
        layout.hasFurtherLines = true;
        layout.furtherLines = Place(tx, ty + h0 + d, w[1], h[1]);
    } else {
        layout.firstLine = Place(tx, ty, w[0], h0);
        layout.hasFurtherLines = true;
        layout.furtherLines = Place(tx, ty + h0, widest, rest);
    }
    layout.furtherTextOffset = n > 1 ? text.lineStart[1] : 0;

    const int bw = box.buttonWidth;
    const int bh = box.buttonHeight;
    int by = box.buttonTop;
    const int need = ty + h0 + h0 / 2 + rest;
    int grow = 0;
    if (by < need) {
        grow = need - by;
        by = need;
    }

    const uint32_t set = MessageBoxButtonSet(flags);
    const int count = set == MBF_YESNOCANCEL ? 3 : set == MBF_OK ? 1 : 2;
    const int gap = bh / 3;
    layout.width = std::max(tx + 2 * h0 + widest, count * (bw + gap) + bh);
    layout.height = box.height + grow;
    const int cw = layout.width - box.clientWidthLoss;

    // Without an icon the lines stand in the middle of the box; left where the text column
    // begins beside the icon, they would sit right of centre by about the icon's width.
    if (MessageBoxIcon(flags) == 0) {
        const int x = std::max(0, (cw - (widest - 8)) / 2);
        layout.firstLine =
            Place(x, layout.firstLine.top, layout.firstLine.Width(), layout.firstLine.Height());
        if (layout.hasFurtherLines)
            layout.furtherLines = Place(x, layout.furtherLines.top, layout.furtherLines.Width(),
                                        layout.furtherLines.Height());
    }

    layout.buttonTop = by;
    auto show = [&](MessageBoxButton button, int x) {
        layout.buttonShown[button] = true;
        layout.buttonLeft[button] = x;
    };
    if (set == MBF_OK) {
        show(MBB_OK, (cw - bw) / 2);
    } else if (set == MBF_OKCANCEL) {
        const int x = (cw - 2 * bw - gap) / 2;
        show(MBB_OK, x);
        show(MBB_CANCEL, x + gap + bw);
    } else if (set == MBF_YESNO) {
        const int x = (cw - 2 * bw - bh / 4) / 2;
        show(MBB_YES, x);
        show(MBB_NO, x + gap + bw);
    } else {
        const int x = (cw - 3 * bw - (2 * bh) / 3) / 2;
        show(MBB_YES, x);
        show(MBB_NO, x + gap + bw);
        show(MBB_CANCEL, x + 2 * (gap + bw));
    }

    // The default-button bits choose among the buttons that are shown: a default nobody can see
    // would still take Enter.
    layout.defaultButton = set == MBF_OK || set == MBF_OKCANCEL ? MBB_OK : MBB_YES;
    const struct {
        uint32_t bit;
        MessageBoxButton button;
    } defaults[] = {{MBF_DEFAULT_OK, MBB_OK},
                    {MBF_DEFAULT_CANCEL, MBB_CANCEL},
                    {MBF_DEFAULT_YES, MBB_YES},
                    {MBF_DEFAULT_NO, MBB_NO}};
    for (const auto& d : defaults) {
        if ((flags & d.bit) && layout.buttonShown[d.button]) {
            layout.defaultButton = d.button;
            break;
        }
    }
    return layout;
}
