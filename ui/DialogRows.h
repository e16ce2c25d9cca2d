// Lining up the texts of a dialog's rows. The controls of one row draw their single line of text
// at different depths below their top edges: a label at its top, a check box centred in its
// height, an edit and a drop-down list a few pixels inside their frames. Placed by dialog units
// alone, those lines drift apart as the font grows with the DPI. A row reads level when its texts
// start at one height (one font: one baseline) and its edits are as tall as its drop-down lists,
// whose height the system fixes from the font.
#pragma once
#include <vector>

#include "framework/Monitors.h"

enum class RowControlKind { Label, CheckBox, Edit, DropDown };

struct RowControl {
    RowControlKind kind;
    PwRect rect;  // in the dialog's client coordinates
    int textTop;  // how far below its top edge the control draws its text, at its present height
};

// The controls grouped into rows: by their vertical centres, a row holding each control whose
// centre lies less than half a text height below the centre of the row's first (topmost) control.
// Each row keeps one control where it stands, the first of: a drop-down list (which cannot grow),
// an edit, a check box, a label; every other control of the row moves up or down so that its text
// starts where that control's does. Only tops change (heights, lefts and widths stay); the result
// is in the order of the input.
std::vector<PwRect> LevelRows(const std::vector<RowControl>& controls, int textHeight);

// An edit made as tall as a drop-down list of the given height, about its own vertical centre
// (an odd difference puts the extra pixel below).
PwRect MatchBoxHeight(const PwRect& edit, int boxHeight);
