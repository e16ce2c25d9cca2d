#include "engine/DisplaySettle.h"

#include <cstddef>

bool SameLayout(const MonitorLayout& a, const MonitorLayout& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
            a[i].bottom != b[i].bottom)
            return false;
    return true;
}

void DisplaySettle::Start(const MonitorLayout& now) {
    settled_ = now;
    unsettled_ = false;
    differed_ = false;
}

void DisplaySettle::Note(const MonitorLayout& now) {
    if (!SameLayout(now, settled_)) differed_ = true;
}

bool DisplaySettle::OnChange(const MonitorLayout& now) {
    if (!unsettled_) differed_ = false;
    unsettled_ = true;
    Note(now);
    return true;
}

bool DisplaySettle::MayLearn(const MonitorLayout& now, bool* startTimer) {
    *startTimer = false;
    if (unsettled_) {
        Note(now);
        return false;
    }
    if (SameLayout(now, settled_)) return true;
    *startTimer = OnChange(now);
    return false;
}

bool DisplaySettle::OnSettled(const MonitorLayout& now) {
    Note(now);
    const bool check = !SameLayout(now, settled_) || !differed_;
    settled_ = now;
    unsettled_ = false;
    differed_ = false;
    return check;
}
