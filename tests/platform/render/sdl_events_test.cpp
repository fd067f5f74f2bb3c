// SDL's events as the game's window events: which ones reach the game, and where
// pointers land in the UI's drawable pixels (y up, scaled from window units on
// high-density screens, touches from 0..1 of the window). Needs no display.

#include "render/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace kb;
using Type = WindowEvent::Type;

namespace {

// A 2x high-density window: 400 x 300 window units, 800 x 600 drawable pixels.
const sdl::PointerScale kScale{2, 2, 800, 600};

// The event is zeroed first, so fields not set here read as 0. `which` names the source mouse: 0
// stands for an ordinary one, while SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
// touch.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `state` is the mask of buttons held during the motion, not a single button number:
// SDL_BUTTON_LMASK makes a drag, 0 a hover.
SDL_Event mouseMotion(Uint32 state, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Touch coordinates are fractions of the window with y down, unlike the window units that the
// mouse helpers take.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

} // namespace

// Traced with kScale: the press at (100, 50) doubles to (200, 100), and y flips to 600 - 100 =
// 500. The finger at (0.25, 0.25) gives 0.25 * 800 = 200 and 600 - 0.25 * 600 = 450. Mouse events
// use pointer 0. Finger ids 0, 8 and 9 give 1, 9 and 1, so ids nine apart share a pointer.
TEST(SdlEvents, PointersLandInDrawablePixelsWithYUp) {
    struct Case {
        const char* what;
        SDL_Event event;
        Type type;
        int pointer;
        Vec2 position;
    } cases[] = {
        {"left press",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50),
         Type::PointerDown,
         0,
         {200, 500}},
        {"left release",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 300),
         Type::PointerUp,
         0,
         {0, 0}},
        {"drag", mouseMotion(SDL_BUTTON_LMASK, 400, 0), Type::PointerMove, 0, {800, 600}},
        // Finger ids are folded into pointers 1..9.
        {"finger down", finger(SDL_FINGERDOWN, 0, 0.25f, 0.25f), Type::PointerDown, 1, {200, 450}},
        {"finger move", finger(SDL_FINGERMOTION, 8, 1, 0), Type::PointerMove, 9, {800, 600}},
        {"finger up", finger(SDL_FINGERUP, 9, 0.5f, 1), Type::PointerUp, 1, {400, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowEvent out;
        // An assertion rather than an expectation, because `out` holds nothing worth comparing
        // when the event is refused.
        ASSERT_TRUE(sdl::translate(c.event, kScale, out));
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.pointer, c.pointer);
        EXPECT_FLOAT_EQ(out.position.x, c.position.x);
        EXPECT_FLOAT_EQ(out.position.y, c.position.y);
    }
}

// Touch copies must go because the finger event already reports the same contact; passing both
// would give one touch two pointers, 0 and the finger's own.
TEST(SdlEvents, EventsThatMeanNothingToTheGameAreDropped) {
    struct Case {
        const char* what;
        SDL_Event event;
    } cases[] = {
        {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)},
        {"mouse copy of a touch",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)},
        {"hover", mouseMotion(0, 1, 1)},
        {"dragged copy of a touch", mouseMotion(SDL_BUTTON_LMASK, 1, 1, SDL_TOUCH_MOUSEID)},
        {"key repeat", key(SDL_KEYDOWN, SDLK_UP, 1)},
        {"window moved", window(SDL_WINDOWEVENT_MOVED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowEvent out;
        EXPECT_FALSE(sdl::translate(c.event, kScale, out));
    }
}

// One `out` serves the whole sequence, so each check reads what the latest translate call wrote.
TEST(SdlEvents, KeysTextQuitAndWindowChangesPassThrough) {
    WindowEvent out;
    ASSERT_TRUE(sdl::translate(key(SDL_KEYDOWN, SDLK_UP), kScale, out));
    EXPECT_EQ(out.type, Type::KeyDown);
    EXPECT_EQ(out.key, 0x40000052); // KeyboardDriving::kKeyUp
    // The repeat flag is set on this release and it still passes: repeats are dropped for key
    // presses, not for releases.
    ASSERT_TRUE(sdl::translate(key(SDL_KEYUP, SDLK_KP_ENTER, 1), kScale, out));
    EXPECT_EQ(out.type, Type::KeyUp);
    EXPECT_EQ(out.key, keys::kPadEnter);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Five bytes of UTF-8 for three characters, so a conversion that works byte by byte would show
    // up in the comparison.
    std::strcpy(text.text.text, "\xc3\xa9t\xc3\xa9");
    ASSERT_TRUE(sdl::translate(text, kScale, out));
    EXPECT_EQ(out.type, Type::Text);
    EXPECT_EQ(out.text, "\xc3\xa9t\xc3\xa9");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(sdl::translate(quit, kScale, out));
    EXPECT_EQ(out.type, Type::Quit);
    ASSERT_TRUE(sdl::translate(window(SDL_WINDOWEVENT_SIZE_CHANGED), kScale, out));
    EXPECT_EQ(out.type, Type::Resized);
    ASSERT_TRUE(sdl::translate(window(SDL_WINDOWEVENT_FOCUS_LOST), kScale, out));
    EXPECT_EQ(out.type, Type::FocusLost);
}
