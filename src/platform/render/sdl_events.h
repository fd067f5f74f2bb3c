#pragma once
// The translation of SDL's events into WindowEvents, apart from the window so it can be
// checked without a display. Private to the render module and its tests: only .cpp
// files that include <SDL.h> themselves include this.

#include "render/window_events.h"

union SDL_Event;

namespace kb::sdl {

// How window coordinates become drawable pixels: mouse events come in window units,
// y down (scale x and y by sx, sy, flip against height); touch in 0..1 of the window.
struct PointerScale {
    float sx = 1, sy = 1;
    int width = 0, height = 0; // the drawable size
};

// The event the game sees for `e`, or false when it means nothing to the game (mouse
// copies of touches, other buttons, moves with no button held, key repeats, ...).
// A size change comes back as Resized without its size: the window reads that itself.
bool translate(const SDL_Event& e, const PointerScale& scale, WindowEvent& out);

} // namespace kb::sdl
