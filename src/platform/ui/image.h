#pragma once
// A coloured box, optionally showing a sprite, optionally filled only in part (progress
// bars, loading fills, radial timers). The renderer draws the sprite named here tinted by
// the colour; an empty sprite draws a plain box of the colour. Hits use the whole box
// whatever the fill.

#include "core/math.h"
#include "core/object.h"

#include <string>

namespace kb {

enum class FillMethod {
    None,       // the whole box
    Horizontal, // from the left edge, fillAmount of the width
    Vertical,   // from the bottom edge, fillAmount of the height
    Radial360,  // clockwise from the top, fillAmount of a full turn
};

class Image : public Behaviour {
    KB_BEHAVIOUR(Image)
public:
    std::string sprite;        // texture name in assets; empty: plain colour
    Color color{1, 1, 1, 1};   // tint; alpha multiplies with the canvas groups
    float fillAmount = 1;      // 0..1 of the fill method (read clamped)
    bool raycastTarget = true; // takes taps over its box
    FillMethod fillMethod = FillMethod::None;

    // fillAmount clamped to 0..1, as drawn.
    float clampedFill() const { return clamp01(fillAmount); }
};

} // namespace kb
