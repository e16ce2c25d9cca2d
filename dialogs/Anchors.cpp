/*
 * Records where a control sits in its dialog and works out its rectangle for another client size.
 * MakeAnchor turns the first layout into distances from the right and bottom edges, and
 * PlaceAnchored applies them by kind. Each placement starts from the recorded rectangle and not
 * from the last result, so rounding does not build up over many resizes.
 */
#include "dialogs/Anchors.h"

Anchor MakeAnchor(int id, AnchorKind kind, const AnchorRect& rect, int clientWidth,
                  int clientHeight) {
    Anchor anchor;
    anchor.id = id;
    anchor.kind = kind;
    anchor.initial = rect;
    // In a client area 400 wide, a control at left 300 with width 80 gets distance 20. At width
    // 500, Right moves it to left 400, while StretchWidth keeps left 300 and widens it to 180.
    anchor.rightDistance = clientWidth - (rect.left + rect.width);
    anchor.bottomDistance = clientHeight - (rect.top + rect.height);
    anchor.clientWidth = clientWidth;
    return anchor;
}

AnchorRect PlaceAnchored(const Anchor& anchor, int clientWidth, int clientHeight) {
    AnchorRect r = anchor.initial;
    const int bottomY = clientHeight - anchor.bottomDistance - r.height;
    switch (anchor.kind) {
        case AnchorKind::StretchBoth:
            r.width = clientWidth - anchor.rightDistance - r.left;
            r.height = clientHeight - anchor.bottomDistance - r.top;
            break;
        case AnchorKind::StretchWidth:
            r.width = clientWidth - anchor.rightDistance - r.left;
            break;
        case AnchorKind::Right:
            r.left = clientWidth - anchor.rightDistance - r.width;
            break;
        case AnchorKind::RightBottom:
            r.left = clientWidth - anchor.rightDistance - r.width;
            r.top = bottomY;
            break;
        case AnchorKind::Bottom:
            r.top = bottomY;
            break;
        case AnchorKind::CentreBottom:
            // Guards the division; without a recorded width the control keeps its initial left.
            if (anchor.clientWidth > 0) {
                // Twice the centre avoids halves, and the wide type keeps the product from
                // overflowing. With left 100, width 50 and a client growing from 400 to 800,
                // centre2 is 250, scales to 500, and left becomes (500 - 50) / 2 = 225.
                const long long centre2 = 2LL * anchor.initial.left + anchor.initial.width;
                r.left =
                    static_cast<int>((centre2 * clientWidth / anchor.clientWidth - r.width) / 2);
            }
            r.top = bottomY;
            break;
    }
    return r;
}
