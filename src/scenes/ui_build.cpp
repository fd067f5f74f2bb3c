// Small helpers for scene builders that lay out interface objects (see ui_build.h).

#include "scenes/ui_build.h"

#include "audio/audio_source.h"
#include "menus/audio_manager.h"
#include "menus/sound_bank.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace kb::ui_build {

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
}

// Both anchors take the same point, so the widget keeps `size` as its own size instead of
// stretching with the parent. The other overload and, through it, buttons and icons all end up
// here.
GameObject& widget(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position,
                   Vec2 size) {
    GameObject& o = s.createObject(std::move(name), parent);
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

GameObject& widget(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size) {
    return widget(s, parent, std::move(name), kCentre, position, size);
}

// Needs a RectTransform already on `o`, and a position still measured from the parent's centre.
// With anchor {0.5, 1} the shift is {0, 0.5}, so y drops by 540: a bar at y = 500 ends up at -40
// from the top edge.
GameObject& pin(GameObject& o, Vec2 anchor) {
    constexpr Vec2 kReference{1920, 1080};
    auto* rect = o.getComponent<RectTransform>();
    // Measured from the centre, not from the anchor the widget has now, so pinning the same widget
    // twice would subtract the offset twice.
    const Vec2 shift = anchor - kCentre;
    rect->anchoredPosition -= Vec2{shift.x * kReference.x, shift.y * kReference.y};
    rect->anchorMin = rect->anchorMax = anchor;
    return o;
}

GameObject& fullScreen(Scene& s, GameObject* parent, std::string name) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.addComponent<RectTransform>().stretchToParent();
    return o;
}

Image& image(GameObject& o, Color color, std::string sprite) {
    auto& img = o.addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& label(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
            std::string text, int fontSize) {
    GameObject& o = widget(s, parent, std::move(name), anchor, position, size);
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = Color::white();
    return t;
}

Text& label(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
            std::string text, int fontSize) {
    return label(s, parent, std::move(name), kCentre, position, size, std::move(text), fontSize);
}

// The background image and the Button share one object, while the caption is a child as large as
// the button. label() makes its text white, so the text colour is set afterwards.
Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
               std::string caption, Color color, std::string sprite, int fontSize,
               Color textColor) {
    GameObject& o = widget(s, parent, std::move(name), position, size);
    image(o, color, std::move(sprite));
    auto& b = o.addComponent<Button>();
    label(s, &o, "Text", {0, 0}, size, std::move(caption), fontSize).color = textColor;
    return b;
}

Image& controlIcon(Scene& s, GameObject* parent, int type, Vec2 position, float side) {
    // at() throws std::out_of_range for a type outside 0 to 2; a negative one becomes a huge index
    // and throws as well.
    const ControlChoice& choice = kControlChoices.at(std::size_t(type));
    GameObject& o = widget(s, parent, "Icon", position, {side, side});
    Image& icon = image(o, Color::white(), choice.icon);
    icon.raycastTarget = false; // the button under it takes the tap
    // The view makes this compare characters; comparing two const char* would compare addresses.
    if (std::string_view(choice.icon) == "joystick_base") {
        // The knob sits at the centre of the ring: a side of 100 gives a knob of 45.
        GameObject& knob = widget(s, &o, "Knob", {0, 0}, {side * 0.45f, side * 0.45f});
        image(knob, Color::white(), "joystick_knob").raycastTarget = false;
    }
    return icon;
}

AudioManager& audioManager(Scene& s, std::string_view music, float musicVolume) {
    GameObject& root = s.createObject("AudioManager");
    auto& audio = root.addComponent<AudioManager>();
    auto& click = s.createObject("ClickSound", &root).addComponent<AudioSource>();
    click.clip = soundClip("click");
    // Keeps the click silent when the scene starts.
    click.playOnAwake = false;
    audio.soundAudioSource = &click;
    auto& tune = s.createObject("Music", &root).addComponent<AudioSource>();
    tune.clip = soundClip(music);
    tune.loop = true;
    tune.volume = musicVolume;
    audio.musicAudioSource = &tune;
    return audio;
}

} // namespace kb::ui_build
