#include "ui/DialogRows.h"

#include <algorithm>
#include <numeric>

namespace {

int Centre(const PwRect& r) {
    return (r.top + r.bottom) / 2;
}

// Lower is the better anchor: the control that stays where the template put it.
int AnchorRank(RowControlKind kind) {
    switch (kind) {
        case RowControlKind::DropDown:
            return 0;
        case RowControlKind::Edit:
            return 1;
        case RowControlKind::CheckBox:
            return 2;
        case RowControlKind::Label:
            break;
    }
    return 3;
}

}  // namespace

std::vector<PwRect> LevelRows(const std::vector<RowControl>& controls, int textHeight) {
    std::vector<PwRect> result;
    result.reserve(controls.size());
    for (const RowControl& c : controls) result.push_back(c.rect);

    std::vector<size_t> order(controls.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Centre(controls[a].rect) < Centre(controls[b].rect);
    });
    const int tolerance = std::max(1, textHeight / 2);

    for (size_t first = 0; first < order.size();) {
        const int rowCentre = Centre(controls[order[first]].rect);
        size_t end = first;
        while (end < order.size() && Centre(controls[order[end]].rect) - rowCentre < tolerance)
            ++end;
        size_t anchor = order[first];
        for (size_t i = first; i < end; ++i)
            if (AnchorRank(controls[order[i]].kind) < AnchorRank(controls[anchor].kind))
                anchor = order[i];
        const int textLine = controls[anchor].rect.top + controls[anchor].textTop;
        for (size_t i = first; i < end; ++i) {
            const RowControl& c = controls[order[i]];
            PwRect& r = result[order[i]];
            const int top = textLine - c.textTop;
            r.bottom += top - r.top;
            r.top = top;
        }
        first = end;
    }
    return result;
}

PwRect MatchBoxHeight(const PwRect& edit, int boxHeight) {
    PwRect r = edit;
    r.top = edit.top - (boxHeight - edit.Height()) / 2;
    r.bottom = r.top + boxHeight;
    return r;
}
