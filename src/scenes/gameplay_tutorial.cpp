// The lesson scenes' tutorials: the sign guide panel (its sign name, picture, instruction,
// the yield guide's speed hint, the turn highlights and the brake hints of both hands),
// the controls tutorial's two overlays with their control guides and "OK, GOT IT", and
// each lesson level's tutorial volume, active with its mission.

#include "scenes/gameplay_parts.h"
#include "scenes/ui_build.h"

#include "physics/box_collider.h"
#include "play/game_play_manager.h"
#include "rules/animate_obj.h"
#include "rules/sign_pictures.h"
#include "rules/tutorial_manager.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

#include <string>

namespace kb::gameplay_parts {

namespace {

using ui_build::image;
using ui_build::label;
using ui_build::widget;

constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBottomRight{1, 0};
constexpr Color kPanel{0.05f, 0.07f, 0.12f, 0.88f};

GameObject& hidden(GameObject& o) {
    o.setActive(false);
    return o;
}

// One control tutorial overlay: what each control does, for the scheme in use.
GameObject& controlsOverlay(Scene& s, GameObject& root, TutorialManager& tm, const char* name,
                            float x) {
    GameObject& overlay = widget(s, &root, name, {x, 0}, {900, 760});
    image(overlay, kPanel);
    label(s, &overlay, "Title", {0, 300}, {860, 80}, "HOW TO DRIVE", 52);
    GameObject& guide = widget(s, &overlay, "ControlGuide", {0, 40}, {860, 420});
    auto& controlGuide = guide.addComponent<TutorialControlGuide>();
    const char* schemes[] = {
        "PRESS GAS TO DRIVE AND BRAKE TO SLOW DOWN.\nSTEER WITH THE LEFT AND RIGHT ARROWS.",
        "PRESS GAS TO DRIVE AND BRAKE TO SLOW DOWN.\nTURN THE STEERING WHEEL TO STEER.",
        "PRESS GAS TO DRIVE AND BRAKE TO SLOW DOWN.\nPUSH THE JOYSTICK LEFT OR RIGHT TO STEER.",
    };
    for (int i = 0; i < 3; ++i) {
        Text& t = label(s, &guide, std::string("Scheme") + std::to_string(i), {0, 0}, {860, 400},
                        schemes[i], 40);
        controlGuide.controls.push_back(&t.gameObject());
    }
    Button& ok = ui_build::button(s, &overlay, "OkGotIt", {0, -290}, {420, 110}, "OK, GOT IT",
                                  {0.15f, 0.55f, 0.25f, 1}, "rounded", 40, Color::white());
    ok.onClick.addListener([&tm] { tm.okGotIt(); });
    // Two hands pointing at the controls take turns, and OK comes up only after a moment,
    // so that the player reads first.
    auto& anim = overlay.addComponent<AnimateObj>();
    for (int i = 0; i < 2; ++i) {
        GameObject& hand = widget(s, &overlay, "Hand" + std::to_string(i + 1),
                                  {i == 0 ? -300.0f : 300.0f, -170}, {90, 90});
        image(hand, {1, 0.85f, 0.1f, 1}, "circle").raycastTarget = false;
        (i == 0 ? anim.obj1 : anim.obj2) = &hand;
    }
    anim.CloseBtn = &hidden(ok.gameObject());
    return hidden(overlay);
}

} // namespace

void buildTutorial(Scene& s, const Display& d, const LevelFile& levels, GamePlayManager& gm) {
    if (levels.mode != 0) return;                                   // lessons only
    GameObject& root = ui_build::fullScreen(s, d.root, "Tutorial"); // the hints sit at its edges
    auto& tm = root.addComponent<TutorialManager>();
    for (std::string_view picture : kTutorialSignPictures)
        tm.signs.emplace_back(picture);

    GameObject& guide = widget(s, &root, "GuideDialogue", {0, 160}, {1200, 380});
    image(guide, kPanel);
    GameObject& sign = widget(s, &guide, "TrafficSign", {-430, 0}, {220, 220});
    tm.trafficSign = &image(sign, Color::white(), std::string(kTutorialSignPictures[0]));
    tm.signNameText = &label(s, &guide, "SignName", {150, 90}, {860, 90}, "", 60);
    tm.guideDialogueText = &label(s, &guide, "GuideText", {150, -40}, {860, 140}, "", 42);
    tm.rightTurnBg = &hidden(widget(s, &guide, "RightTurnBg", {560, 0}, {60, 380}));
    image(*tm.rightTurnBg, {1, 0.6f, 0, 0.9f});
    tm.leftTurnBg = &hidden(widget(s, &guide, "LeftTurnBg", {-560, 0}, {60, 380}));
    image(*tm.leftTurnBg, {1, 0.6f, 0, 0.9f});
    GameObject& speed = widget(s, &guide, "SpeedDialouge", {150, -150}, {860, 80});
    tm.currentSpeedText = &label(s, &speed, "CurrentSpeed", {-220, 0}, {400, 80}, "", 40);
    tm.requiredSpeedText = &label(s, &speed, "RequiredSpeed", {220, 0}, {400, 80}, "", 40);
    tm.speedDialouge = &hidden(speed);
    tm.guideDialogue = &hidden(guide);

    // Above the brake pedal of each hand.
    for (bool right : {false, true}) {
        GameObject& hint =
            widget(s, &root, right ? "RightHandSideBrakeGuide" : "LeftHandSideBrakeGuide",
                   right ? kBottomRight : kBottomLeft, {right ? -240.0f : 240.0f, 300}, {420, 90});
        image(hint, {0.8f, 0.1f, 0.1f, 0.9f});
        label(s, &hint, "Text", {0, 0}, {400, 90}, "PRESS BRAKE", 40);
        (right ? tm.rightHandSideBrakeGuide : tm.leftHandSideBrakeGuide) = &hidden(hint);
    }
    tm.leftHandSideControlTut = &controlsOverlay(s, root, tm, "LeftHandSideControlTut", -470);
    tm.rightHandSideControlTut = &controlsOverlay(s, root, tm, "RightHandSideControlTut", 470);

    for (std::size_t i = 0; i < levels.levels.size() && i < gm.missions.size(); ++i) {
        const std::optional<TutorialSpec>& t = levels.levels[i].tutorial;
        if (!t) continue;
        GameObject& cube = s.createObject("TutorialTrigger", gm.missions[i]);
        cube.transform.setPosition(t->volume.position);
        cube.transform.setRotation(Quat::yaw(t->volume.yaw));
        auto& box = cube.addComponent<BoxCollider>();
        box.setSize(t->volume.size);
        box.setTrigger(true);
        cube.addComponent<TutorialTriggerCube>().triggerThing =
            TutorialManager::TutorialThings(t->kind);
    }
}

} // namespace kb::gameplay_parts
