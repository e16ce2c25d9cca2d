// Layout anchors of a resizable dialog: each anchored control keeps its distances to the client
// area's edges as its kind says. Plain rectangles in and out.
#pragma once

enum class AnchorKind {
    StretchBoth,   // width and height follow the client size
    StretchWidth,  // width follows
    Right,         // keeps its distance to the right edge
    RightBottom,   // keeps its distances to the right and bottom edges
    Bottom,        // keeps its distance to the bottom edge
    CentreBottom,  // bottom-anchored; its centre keeps its proportion of the client width
};

struct AnchorRect {
    int left, top, width, height;
};

struct Anchor {
    int id;
    AnchorKind kind;
    AnchorRect initial;
    int rightDistance;   // initial client width - right edge
    int bottomDistance;  // initial client height - bottom edge
    int clientWidth;     // the client size the control was recorded in
};

Anchor MakeAnchor(int id, AnchorKind kind, const AnchorRect& rect, int clientWidth,
                  int clientHeight);
// The control's rectangle in a client area of the new size.
AnchorRect PlaceAnchored(const Anchor& anchor, int clientWidth, int clientHeight);
