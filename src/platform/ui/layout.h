#pragma once
// Private to the ui module: the arithmetic that turns RectTransforms into screen boxes,
// shared by RectTransform::screenRect (bottom-up, one object) and UiSystem (top-down,
// the whole tree in draw order).

#include "core/object.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"

namespace kb {

class Canvas;

namespace ui_detail {

// Where an object's box lies: its layout box in its own frame's units, and the map
// from those units to screen pixels (screen = offset + scale * p, per axis).
struct Frame {
    Rect layout;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    bool underCanvas = false; // a root canvas is at or above this object

    Rect toScreen(const Rect& r) const;
};

// The screen size the module works with: the UiSystem's, else the reference size.
Vec2 screenSize(const Engine& engine);

// The frame of the bare screen (objects above any canvas).
Frame screenFrame(const Engine& engine);
// The frame a root canvas gives its children: the screen in canvas units.
Frame canvasFrame(const Canvas& canvas);
// The frame of `child` inside its parent's frame (a root canvas when the parent is not
// under one and the child has a Canvas).
Frame childFrame(const Frame& parent, const GameObject& child);
// The frame of an object, walking up its parents.
Frame frameOf(const GameObject& object);

// Sliders and scroll bars: which axis a direction runs along, and whether it runs
// against that axis (right to left, top to bottom).
inline bool isVertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
inline bool isReversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
// Sets the anchors of `rt` along the direction's axis to [from, to] (fractions along the
// direction), leaving the other axis as the scene builder set it.
void setAxisAnchors(RectTransform& rt, SliderDirection d, float from, float to);

} // namespace ui_detail
} // namespace kb
