#pragma once
// The layout box of a widget. A RectTransform sits on the same object as an Image,
// Text, Button or any other widget and places it relative to its parent's box, all the
// way up to the Canvas, in canvas units (pixels of the canvas's reference resolution):
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent's box;
//                        equal anchors pin a point, different ones stretch with the parent
//   sizeDelta            the size added to the anchor box (the plain size when anchors meet)
//   pivot                the point of the own box (fractions) that anchoredPosition places
//   anchoredPosition     the pivot's offset from the pivot-weighted point of the anchor box
//
// The object's transform.localScale (x, y) scales the box and all its children about the
// pivot (button pop animations). transform.localPosition is NOT used: the widget's
// position is anchoredPosition. Its local rotation turns only its own Image's picture about
// the box's centre (a dial's needle, the steering wheel); the box, its taps and its
// children stay upright. An object under a canvas without a RectTransform fills its
// parent's box.

#include "core/math.h"
#include "core/object.h"

namespace kb {

// A box in screen pixels, y up from the bottom-left corner of the screen.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // The left and bottom edges are inside, the right and top edges outside, so two boxes
    // that share an edge never both claim a point on it.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Behaviour {
    KB_BEHAVIOUR(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's box
    Vec2 anchorMax{0.5f, 0.5f};  // fractions of the parent's box
    Vec2 pivot{0.5f, 0.5f};      // fractions of the own box
    Vec2 anchoredPosition{0, 0}; // canvas units
    Vec2 sizeDelta{100, 100};    // canvas units

    // The box in screen pixels, through the parents up to the canvas (and the canvas's
    // scale factor). Outside any canvas the screen itself is the parent, at scale 1.
    Rect screenRect() const;

    // Fills the parent's box: anchors at the corners, no offsets.
    void stretchToParent();
};

} // namespace kb
