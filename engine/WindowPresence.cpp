#include "engine/WindowPresence.h"

#include "engine/EntryList.h"

ReportDecision DecideReport(const ReportedWindow& w) {
    const bool replay = IsReplay(w.mark);
    if (!w.visible) {
        // Replays are matched as they come: their window was already met, and its entry decides.
        if (replay) return {ReportStep::Match, w.mark};
        return {w.neverShown ? ReportStep::Skip : ReportStep::HoldHidden, 0};
    }
    if (!w.cloaked) return {ReportStep::Match, w.mark};
    if (w.mark == kReapplyMark) {
        // Away on another desktop: it keeps its entry and is not placed. A window never met is
        // met when the user sees it, as a window just shown.
        if (w.remembered) return {ReportStep::Skip, 0};
        return {ReportStep::HoldCloaked, 0};
    }
    // A report, or a delay's replay: matched when it is uncloaked, with the same mark.
    return {ReportStep::HoldCloaked, w.mark};
}
