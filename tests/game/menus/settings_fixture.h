/*
 * Builds a scene in code so that the settings behaviours run against in-memory preferences and an
 * audio backend that only records plays. A test sets the with... switches, then calls load or
 * loadAndSettle, which registers build under the given scene name and runs it. Within build, the
 * control sets come before the two panels because both panels are wired to the same set objects
 * that MobileControls holds. After the load, tests reach the behaviours through their static
 * instances and other objects by path.
 */
#pragma once
// A small scene with the settings behaviours and what they drive: the audio manager with
// its click and music sources, two sets of on-screen driving controls, the settings panel
// and the pause settings panel. Scene name decides garage ("Garage_Baked") or gameplay.

#include "audio/audio.h"
#include "core/core.h"
#include "device/device.h"
#include "menus/audio_manager.h"
#include "menus/pause_settings.h"
#include "menus/setting_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/ui.h"
#include "vehicle/control_button.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb::test {

// The name matters: clicks() counts plays by the string "click".
inline const AudioClip kClickClip{"click", 0.1f};
inline const AudioClip kMusicClip{"music", 60.0f};

// Plain pointers into one hand's controls, owned by the scene. The button order is fixed by
// buildSet, and the parent of buttons[0] serves as the set's root object.
struct ControlSet {
    std::vector<ControlButton*> buttons; // gas, brake, left, right
    SteeringWheel* wheel = nullptr;
    Joystick* stick = nullptr;
};

// Member order matters: the interface, tween and audio systems take the engine by reference, so it
// is declared before them and destroyed after them. The audio backend precedes the audio system
// for the same reason.
struct SettingsFixture : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    Device device;
    UiSystem ui{engine};
    TweenSystem tweens{engine};
    NullAudioBackend audioBackend;
    AudioSystem audio{engine, audioBackend};

    // These are read while the scene is built, so a change after load has no effect. The pause
    // panel is off by default.
    bool withSettingManager = true;
    bool withPauseSettings = false;
    bool withControls = true;
    bool withAudio = true;

    // Services are in place before any scene exists, so components can look them up from their
    // first callback.
    SettingsFixture() {
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.setService<UiSystem>(&ui);
        engine.addSystem(tweens);
        // The tween system is registered twice: as a system, to be run with the frames, and as a
        // service, to be found by components.
        engine.setService<TweenSystem>(&tweens);
        // Vehicle settings are static, so they are reset both here and in the destructor to keep
        // one test's choice out of the next.
        VehicleSettings::reset();
    }
    ~SettingsFixture() override { VehicleSettings::reset(); }

    PrefStore& prefs() { return *store; }

    // Creates one hand's controls under a named root. Both sets use the same child names, so a
    // path must include the set, as in Canvas/Controls/LeftSet/Gas.
    static ControlSet buildSet(Scene& s, GameObject& parent, const std::string& name) {
        GameObject& set = s.createObject(name, &parent);
        ControlSet out;
        for (const char* b : {"Gas", "Brake", "Left", "Right"}) {
            GameObject& o = s.createObject(b, &set);
            o.addComponent<RectTransform>();
            o.addComponent<Image>();
            out.buttons.push_back(&o.addComponent<ControlButton>());
        }
        GameObject& wheel = s.createObject("Wheel", &set);
        wheel.addComponent<RectTransform>();
        out.wheel = &wheel.addComponent<SteeringWheel>();
        GameObject& stick = s.createObject("Stick", &set);
        stick.addComponent<RectTransform>();
        out.stick = &stick.addComponent<Joystick>();
        return out;
    }

    // Makes a named object with a rectangle and an image. It adds no text; the name is only the
    // object's name in the scene.
    static GameObject& labelled(Scene& s, GameObject* parent, const std::string& name) {
        GameObject& o = s.createObject(name, parent);
        o.addComponent<RectTransform>();
        o.addComponent<Image>();
        return o;
    }

    void buildAudio(Scene& s) {
        GameObject& audioRoot = s.createObject("Audio");
        auto& manager = audioRoot.addComponent<AudioManager>();
        // Makes a child source for the manager. The loop flag also decides playOnAwake, so music
        // starts with the scene while the click, win and lose sources wait to be played.
        auto source = [&](const char* name, AudioClip clip, bool loop) {
            GameObject& o = s.createObject(name, &audioRoot);
            auto& src = o.addComponent<AudioSource>();
            src.clip = clip;
            src.loop = loop;
            src.playOnAwake = loop;
            return &src;
        };
        manager.soundAudioSource = source("Click", kClickClip, false);
        manager.musicAudioSource = source("Music", kMusicClip, true);
        manager.winClip = source("Win", {"win", 2}, false);
        manager.loseClip = source("Lose", {"lose", 2}, false);
    }

    // Runs inside loadSceneNow. The canvas comes first because the controls and panels are created
    // as its children.
    void build(Scene& s) {
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();

        if (withAudio) buildAudio(s);

        // Without controls both sets stay empty, so each later use of buttons[0] has to stay
        // behind a withControls check.
        ControlSet left, right;
        if (withControls) {
            GameObject& controlsRoot = s.createObject("Controls", &canvas);
            auto& controls = controlsRoot.addComponent<MobileControls>();
            left = buildSet(s, controlsRoot, "LeftSet");
            right = buildSet(s, controlsRoot, "RightSet");
            auto& leftBrake =
                s.createObject("LeftBrakePos", &controlsRoot).addComponent<RectTransform>();
            // The two brake positions mirror each other at x = -300 and x = 300, so a moved brake
            // shows which side was chosen.
            leftBrake.anchoredPosition = {-300, -200};
            auto& rightBrake =
                s.createObject("RightBrakePos", &controlsRoot).addComponent<RectTransform>();
            rightBrake.anchoredPosition = {300, -200};
            controls.leftBrakePosition = &leftBrake.transform();
            controls.rightBrakePosition = &rightBrake.transform();
            // Neither set yet: the settings pick one.
            controls.leftHandSet = left.buttons[0]->gameObject().parent();
            controls.rightHandSet = right.buttons[0]->gameObject().parent();
        }

        if (withSettingManager) {
            GameObject& root = s.createObject("Settings", &canvas);
            auto& m = root.addComponent<SettingManager>();
            m.setting_PausePanel = &s.createObject("Panel", &root);
            // Only the panel is hidden. The behaviour sits on its parent, which stays active, so
            // it can apply settings while the panel is closed.
            m.setting_PausePanel->setActive(false);
            GameObject* panel = m.setting_PausePanel;
            // Page, yellow tab and black tab are matched by index, so the three lists must grow
            // together.
            for (int i = 0; i < 2; ++i) {
                m.dialouges.push_back(&s.createObject("Page" + std::to_string(i), panel));
                m.yellowDialougeButton.push_back(
                    labelled(s, panel, "TabYellow" + std::to_string(i)).getComponent<Image>());
                m.blackDialougesButtons.push_back(
                    labelled(s, panel, "TabBlack" + std::to_string(i)).getComponent<Image>());
            }
            m.greyButtonSprite = "grey";
            m.yellowButtonSprite = "yellow";
            for (int i = 0; i < 3; ++i) {
                GameObject& b = labelled(s, panel, "Control" + std::to_string(i));
                m.controlImages.push_back(&b);
                // Each control button has its own Icon child, and both lists share the index:
                // controlWhiteImages[1] belongs to Control1.
                m.controlWhiteImages.push_back(labelled(s, &b, "Icon").getComponent<Image>());
            }
            m.flipOnBtn = &s.createObject("FlipOn", panel);
            m.flipOffBtn = &s.createObject("FlipOff", panel);
            // Returns the slider and hands back its fill image through the reference, so one call
            // sets two fields of the manager.
            auto slider = [&](const char* name, Image*& fill) {
                GameObject& o = s.createObject(name, panel);
                o.addComponent<RectTransform>();
                Slider* sl = &o.addComponent<Slider>();
                fill = labelled(s, &o, "Fill").getComponent<Image>();
                return sl;
            };
            m.soundSlider = slider("SoundSlider", m.yellowSoundBg);
            m.musicSlider = slider("MusicSlider", m.yellowMusicBg);
            if (withControls) {
                // These are the same objects as leftHandSet and rightHandSet above, so a set
                // switched by the settings is the one that the controls see.
                m.LeftSidePanel = left.buttons[0]->gameObject().parent();
                m.RightSidePanel = right.buttons[0]->gameObject().parent();
                m.LeftSideButtons = left.buttons;
                m.RightSideButtons = right.buttons;
                m.leftSteering = left.wheel;
                m.RightSteering = right.wheel;
                m.leftJoystick = left.stick;
                m.rightJoystick = right.stick;
            }
        }

        if (withPauseSettings) {
            GameObject& root = s.createObject("Pause", &canvas);
            auto& p = root.addComponent<PauseSettings>();
            for (int i = 0; i < 3; ++i) {
                p.controlsButtons.push_back(&labelled(s, &root, "Type" + std::to_string(i)));
                // The index is part of each sprite name, so a test can tell both the state and the
                // button: "high1" is the highlighted picture of the second type.
                p.ControlNormal.push_back("normal" + std::to_string(i));
                p.ControlHighLighted.push_back("high" + std::to_string(i));
            }
            p.leftSideJetControl = &s.createObject("LeftJet", &root);
            p.rightSideJetControl = &s.createObject("RightJet", &root);
            p.LeftHandButton = labelled(s, &root, "LeftHand").getComponent<Image>();
            p.RightHandButton = labelled(s, &root, "RightHand").getComponent<Image>();
            p.SoundOn = &s.createObject("SoundOn", &root);
            p.SoundOff = &s.createObject("SoundOff", &root);
            p.MusicOn = &s.createObject("MusicOn", &root);
            p.MusicOff = &s.createObject("MusicOff", &root);
            p.SteeringFill = labelled(s, &root, "SteerFill").getComponent<Image>();
            p.SteerLeft = &labelled(s, &root, "SteerMinus").addComponent<Button>();
            p.SteerRight = &labelled(s, &root, "SteerPlus").addComponent<Button>();
            p.ShopPanel = &s.createObject("Shop", &root);
            GameObject& earning = s.createObject("Earning", &root);
            earning.addComponent<RectTransform>();
            p.earningDisplayText = &earning.addComponent<Text>();
            if (withControls) {
                // The earlier reference to the controls is local to its own block, so they are
                // looked up again by path.
                p.MobileButtons = controlsOf(s);
                p.LeftSidePanel = left.buttons[0]->gameObject().parent();
                p.RightSidePanel = right.buttons[0]->gameObject().parent();
                p.LeftSideButtons = left.buttons;
                p.RightSideButtons = right.buttons;
                p.leftSteering = left.wheel;
                p.RightSteering = right.wheel;
                p.leftJoystick = left.stick;
                p.rightJoystick = right.stick;
            }
        }
    }

    // Searches the scene passed in, not the static instance, so it also works while that scene is
    // still being built. Gives null when the controls were left out.
    static MobileControls* controlsOf(Scene& s) {
        GameObject* o = s.find("Canvas/Controls");
        return o ? o->getComponent<MobileControls>() : nullptr;
    }

    void load(const std::string& sceneName) {
        engine.registerScene(sceneName, [this](Scene& s) { build(s); });
        // A failed assertion leaves only this function, so the caller goes on even without a
        // scene.
        ASSERT_TRUE(engine.loadSceneNow(sceneName));
    }
    // Loads and runs past the scheduled setSettings (0.025 s).
    void loadAndSettle(const std::string& sceneName) {
        load(sceneName);
        // Three frames of 1/60 s make 0.05 s, twice the delay that has to pass.
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(1.0f / 60.0f);
    }

    // These accessors dereference the static instance unchecked, so they need a finished load with
    // the matching switch on; pause() needs withPauseSettings set first.
    SettingManager& settings() { return *SettingManager::instance; }
    PauseSettings& pause() { return *PauseSettings::instance; }
    AudioManager& audioManager() { return *AudioManager::instance; }
    MobileControls& controls() { return *MobileControls::instance; }
    GameObject* at(std::string_view path) const { return engine.find(path); }
    template <class T>
    T* component(std::string_view path) const {
        // Null stands for both a missing object and an object without the component.
        GameObject* o = engine.find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    int clicks() const { return audioBackend.timesPlayed("click"); }
};

} // namespace kb::test
