// SDL's events as WindowEvents (sdl_events.h): the filtering and the coordinate turns
// the window loop relies on.

#include "render/sdl_events.h"

#include <SDL.h>

#include <cstdint>

namespace kb::sdl {

// Key codes pass through translate() unconverted, so these constants must equal SDL's; a mismatch
// stops the build here.
static_assert(keys::kBackspace == SDLK_BACKSPACE && keys::kReturn == SDLK_RETURN &&
              keys::kPadEnter == SDLK_KP_ENTER);

bool translate(const SDL_Event& e, const PointerScale& scale, WindowEvent& out) {
    using Type = WindowEvent::Type;
    auto fromWindow = [&](float x, float y) {
        // Scales to drawable pixels first, then flips y to count up from the bottom: with height
        // 720 and sy 2, window y 100 becomes 720 - 200 = 520.
        return Vec2{x * scale.sx, float(scale.height) - y * scale.sy};
    };
    auto fromTouch = [&](float x, float y) {
        // Touch is already a fraction of the window, so it takes the drawable size directly and
        // skips sx and sy: y 0.25 of 720 becomes 540.
        return Vec2{x * float(scale.width), float(scale.height) * (1 - y)};
    };
    // Finger ids are large numbers; the UI tracks pointers 1..9 (0 is the mouse).
    auto fingerPointer = [](SDL_FingerID id) { return 1 + int(std::uint64_t(id) % 9); };

    // pollEvents() reuses one event for the whole queue, so without this reset the key or text of
    // an earlier event would stay in a later one.
    out = WindowEvent{};
    switch (e.type) {
    case SDL_QUIT:
        out.type = Type::Quit;
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            out.type = Type::Resized;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out.type = Type::FocusLost;
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp;
        out.position = fromWindow(float(e.button.x), float(e.button.y));
        return true;
    case SDL_MOUSEMOTION:
        // Here state is a mask of the buttons held during the move, not the single button number a
        // click carries, hence the LMASK test.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
            return false;
        out.type = Type::PointerMove;
        out.position = fromWindow(float(e.motion.x), float(e.motion.y));
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        out.type = e.type == SDL_FINGERDOWN ? Type::PointerDown
                   : e.type == SDL_FINGERUP ? Type::PointerUp
                                            : Type::PointerMove;
        out.pointer = fingerPointer(e.tfinger.fingerId);
        out.position = fromTouch(e.tfinger.x, e.tfinger.y);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key thus gives one KeyDown and one KeyUp; repeated characters still arrive
        // through SDL_TEXTINPUT.
        if (e.type == SDL_KEYDOWN && e.key.repeat) return false;
        out.type = e.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
        out.key = int(e.key.keysym.sym);
        return true;
    case SDL_TEXTINPUT:
        out.type = Type::Text;
        out.text = e.text.text;
        return true;
    default:
        return false;
    }
}

} // namespace kb::sdl
