#pragma once
// A line or block of text drawn in its box. fontSize is in canvas units, so text grows
// with the canvas; the draw list gives the renderer the pixel scale to apply.

#include "core/math.h"
#include "core/object.h"

#include <string>

namespace kb {

// Where the text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Behaviour {
    KB_BEHAVIOUR(Text)
public:
    std::string text;        // UTF-8
    Color color{0, 0, 0, 1}; // alpha multiplies with the canvas groups
    int fontSize = 32;       // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false; // labels let taps through to their button
};

} // namespace kb
