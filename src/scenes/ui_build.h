#pragma once
// Small helpers for scene builders that lay out interface objects, as a scene editor
// would: a widget is an object with a RectTransform at an anchor, a position and a size.

#include "core/core.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kb {

class AudioManager;
class Button;
class Image;
class Text;

namespace ui_build {

GameObject& widget(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position,
                   Vec2 size);
// Anchored at the centre of the parent.
GameObject& widget(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size);
// Re-anchors a widget laid out from its parent's centre at the 1920 x 1080 reference so
// that it keeps that place there and holds its distance from `anchor`'s edge on other
// screen shapes (a top bar stays on screen on a wide, shorter canvas). Returns `o`.
GameObject& pin(GameObject& o, Vec2 anchor);
// Stretched over the whole parent.
GameObject& fullScreen(Scene& s, GameObject* parent, std::string name);
Image& image(GameObject& o, Color color, std::string sprite = {});
// A white text on a widget of its own.
Text& label(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
            std::string text, int fontSize = 32);
Text& label(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
            std::string text, int fontSize = 32);

// A captioned button on a widget of its own, centred in the parent: its background image
// (a sprite such as "rounded", tinted `color`) and a label of `textColor`.
Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
               std::string caption, Color color, std::string sprite, int fontSize, Color textColor);

// The driving control types as both settings panels offer them, indexed like the Controls
// setting: one caption and one picture per type, so that the garage and the pause panel
// call a control by the same name.
struct ControlChoice {
    const char* caption;
    const char* icon;
};
inline constexpr std::array<ControlChoice, 3> kControlChoices{{
    {"ARROWS", "arrow"},
    {"WHEEL", "steering_wheel"},
    {"JOYSTICK", "joystick_base"},
}};

// The picture of control type `type` (a square of `side`) on `parent`; the joystick's ring
// gets its knob as a child, so that it reads as a joystick. Returns the image the settings
// tint when the type is chosen.
Image& controlIcon(Scene& s, GameObject* parent, int type, Vec2 position, float side);

// A click that reaches a behaviour only while it exists.
template <class T, class... A>
std::function<void()> on(T& behaviour, void (T::*op)(A...), A... args) {
    const Handle<T> h(&behaviour);
    return [h, op, args...] {
        if (h) (h.get()->*op)(args...);
    };
}

// The scene's AudioManager with its click sound and a looping music source playing `music`.
AudioManager& audioManager(Scene& s, std::string_view music, float musicVolume = 1);

} // namespace ui_build
} // namespace kb
