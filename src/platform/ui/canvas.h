#pragma once
// The root of a widget tree. A canvas covers the whole screen and scales with it: its
// children are laid out in canvas units, pixels of the reference resolution, and the
// scale factor blends the width and height ratios of the screen to the reference on a
// log scale, so that 0 matches the width, 1 the height, and 0.5 splits the difference
// evenly between a wide and a tall screen.
//
// Canvases draw in sortingOrder (higher on top; equal orders keep tree order). A canvas
// under another canvas is laid out and drawn as an ordinary part of the outer one; its
// own referenceResolution, matchWidthOrHeight and sortingOrder are then unused.

#include "core/math.h"
#include "core/object.h"

namespace kb {

class Canvas : public Behaviour {
    KB_BEHAVIOUR(Canvas)
public:
    Vec2 referenceResolution{1920, 1080}; // pixels the layout was designed for
    float matchWidthOrHeight = 0.5f;      // 0: width ratio, 1: height ratio, between: log blend
    int sortingOrder = 0;                 // higher draws on top and is hit first

    // Screen pixels per canvas unit, for the screen size of the engine's UiSystem (the
    // reference resolution itself when there is none).
    float scaleFactor() const;
    // The same rule for any screen; a reference or screen size that is not positive gives 1.
    static float scaleFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    // The screen size this canvas covers, in pixels.
    Vec2 screenSize() const;
};

} // namespace kb
