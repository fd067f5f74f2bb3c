#pragma once
// What the game's window tells the game, in the game's own terms: quit, a new drawable
// size, focus lost, pointers (the mouse's left button and fingers) in the UI's drawable
// pixels with y up, keys by key code, and typed text. The window translates its
// library's events into these, so the game never sees the library.

#include "core/math.h"

#include <string>
#include <vector>

namespace kb {

struct WindowEvent {
    enum class Type {
        Quit,
        Resized,   // width, height: the new drawable size
        FocusLost, // pointers held down will not see their release
        PointerDown,
        PointerMove, // only while pressed
        PointerUp,
        KeyDown, // held keys do not repeat
        KeyUp,
        Text, // text: UTF-8, typed while text input is on
    };
    Type type = Type::Quit;
    int pointer = 0; // 0: the mouse; 1..9: fingers
    Vec2 position;   // pointers: drawable pixels, y up
    int width = 0, height = 0;
    int key = 0; // the window library's key code (KeyboardDriving takes the same numbers)
    std::string text;
};

// Key codes the game reacts to besides the driving keys (KeyboardDriving has those).
namespace keys {
constexpr int kBackspace = 0x08;
constexpr int kReturn = 0x0D;
constexpr int kPadEnter = 0x40000058;
} // namespace keys

// A source of window events: the game's window, or a test's own.
class WindowInput {
public:
    virtual ~WindowInput() = default;
    // Appends every event that arrived since the last call, oldest first.
    virtual void pollEvents(std::vector<WindowEvent>& events) = 0;
};

} // namespace kb
