/*
 * Runs a settings panel that edits a working copy until it is saved. setSettings loads the stored
 * volumes, hand and control type into soundIndex, musicIndex, flipVal and controlIndex and shows
 * them; the edit handlers change that copy and its widgets, and the volume buttons also the live
 * sources. saveSettings writes the copy to the store and reloads through setSettings, while
 * CancelSettings puts the stored volumes and controller type back into effect. awake has to come
 * first, as it connects the sliders and writes the first-run defaults that setSettings reads.
 */
#include "menus/setting_manager.h"

#include "audio/audio_source.h"
#include "device/device.h"
#include "menus/audio_manager.h"
#include "menus/control_sets.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "vehicle/engine_sound.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

namespace kb {

KB_REGISTER(SettingManager, KB_OP(openSettingPanel), KB_OP(OpenDialouge), KB_OP(setSettings),
            KB_OP(saveSettings), KB_OP(CancelSettings), KB_OP(setPlayerControl),
            KB_OP(flipControlOn), KB_OP(flipControlOFF), KB_OP(plusSound), KB_OP(minusSound),
            KB_OP(plusMusic), KB_OP(minusMusic), KB_OP(MusicValueChanged), KB_OP(SoundValueChanged),
            KB_OP(SetLeftButtons), KB_OP(SetRightButtons), KB_OP(moreApps), KB_OP(plusSenstivity),
            KB_OP(minusSenstivity), KB_OP(leftClick), KB_OP(rightClick),
            KB_OP(OnPointerEnterToSlider), KB_OP(OnPointerExitToSlider), KB_FIELD(controlIndex),
            KB_FIELD(flipVal), KB_FIELD(soundIndex), KB_FIELD(musicIndex),
            KB_FIELD(setting_PausePanel), KB_FIELD(flipOnBtn), KB_FIELD(flipOffBtn),
            KB_FIELD(LeftSidePanel), KB_FIELD(RightSidePanel), KB_INSTANCE(instance))

namespace {

constexpr float kFirstRunVolume = 0.75f;
constexpr float kFirstRunGyro = 3;
// One press of a volume button in slider units: 0.75 goes to 0.795 or 0.705.
constexpr float kVolumeStep = 0.045f;
constexpr float kSetSettingsDelay = 0.025f;
const Color kWhite{1, 1, 1, 1};
const Color kSelectedIcon{4.0f / 255.0f, 17.0f / 255.0f, 25.0f / 255.0f, 1};
// The scene in which setSettings does not apply the hand layout.
constexpr std::string_view kGarageScene = "Garage_Baked";

// An icon and the pictures drawn on it (a joystick's knob) take one colour.
void tintIcon(Image* icon, Color color) {
    if (!icon) return;
    icon->color = color;
    for (GameObject* part : icon->gameObject().children())
        if (auto* picture = part->getComponent<Image>()) picture->color = color;
}

void showImage(Image* image, bool shown) {
    if (image) image->gameObject().setActive(shown);
}

// Changes only the vehicle's controller type, not the panel or the store, so CancelSettings can
// use it to go back to the stored type.
void applyControllerFor(int controls) {
    const int type = controllerTypeForControls(controls);
    if (type >= 0)
        VehicleSettings::get().mobileControllerType = type;
    else
        Log::warning("SettingManager: control type " + std::to_string(controls) +
                     " is not 0 to 2; the vehicle's controller is left as it is");
}

} // namespace

void SettingManager::awake() {
    if (!instance) instance = this;
    // The listeners capture a handle and test it on each call. A captured this would dangle if a
    // slider outlived the manager.
    const Handle<SettingManager> self(this);
    if (musicSlider)
        musicSlider->onValueChanged.addListener([self](float) {
            if (self) self->MusicValueChanged();
        });
    else
        Log::warning("SettingManager: no music slider in this scene");
    if (soundSlider)
        soundSlider->onValueChanged.addListener([self](float) {
            if (self) self->SoundValueChanged();
        });
    else
        Log::warning("SettingManager: no sound slider in this scene");
    firstTimeCheck();
}

void SettingManager::onEnable() {
    // The delayed load replaces the working copy with the stored values, so edits not saved before
    // the object was enabled again are dropped.
    invoke("setSettings", kSetSettingsDelay);
}

// Has to run before the first setSettings, which would otherwise read volumes that were never
// stored. FirstRun is a different flag from the FirstRunSet that PauseSettings tests, and each
// class writes its own defaults; both of them reset the control type and the hand to 0.
void SettingManager::firstTimeCheck() {
    PrefStore& store = prefs();
    if (store.getInt(keys::FirstRun) != 0) return;
    store.setInt(keys::Controls, 0);
    store.setInt(keys::ControlDirection, 0);
    store.setFloat(keys::MusicVolume, kFirstRunVolume);
    store.setFloat(keys::SoundVolume, kFirstRunVolume);
    store.setFloat(keys::Gyro, kFirstRunGyro);
    VehicleSettings::get().gyroSensitivity = kFirstRunGyro;
    flipVal = 0;
    show(flipOnBtn, false);
    show(flipOffBtn, true);
    store.setInt(keys::FirstRun, 1);
}

void SettingManager::openSettingPanel() {
    if (!setting_PausePanel) {
        Log::warning("SettingManager: no setting_PausePanel to open");
        return;
    }
    // An open panel is left alone: reloading it here would throw away edits in progress.
    if (setting_PausePanel->activeSelf()) return;
    AudioManager::playClick();
    setting_PausePanel->setActive(true);
    // Loads at once, so the panel shows the stored values without waiting for the delayed call of
    // onEnable.
    setSettings();
}

// Works in two passes: first every tab is closed and its button set to the black picture, then the
// chosen one is opened with the yellow picture. A tab out of range therefore leaves all of them
// closed. The button lists may be shorter than the tab list, hence a bounds check for each.
void SettingManager::OpenDialouge(int tab) {
    const int tabs = int(dialouges.size());
    for (int i = 0; i < tabs; ++i) {
        if (i < int(yellowDialougeButton.size())) showImage(yellowDialougeButton[i], false);
        if (i < int(blackDialougesButtons.size())) showImage(blackDialougesButtons[i], true);
        show(dialouges[i], false);
    }
    if (tab < 0 || tab >= tabs) {
        Log::warning("SettingManager.OpenDialouge: no tab " + std::to_string(tab));
    } else {
        if (tab < int(blackDialougesButtons.size())) showImage(blackDialougesButtons[tab], false);
        if (tab < int(yellowDialougeButton.size())) showImage(yellowDialougeButton[tab], true);
        show(dialouges[tab], true);
    }
    AudioManager::playClick();
}

// Overwrites the whole working copy from the store, so anything worth keeping must be stored
// before this call.
void SettingManager::setSettings() {
    PrefStore& store = prefs();
    const float music = store.getFloat(keys::MusicVolume);
    const float sound = store.getFloat(keys::SoundVolume);
    musicIndex = music;
    soundIndex = sound;

    // Any value but 0 shows the flip as on, whereas the hand layout further down reacts only to 0
    // and 1.
    if (store.getInt(keys::ControlDirection) != 0) {
        flipVal = 1;
        show(flipOnBtn, true);
        show(flipOffBtn, false);
        flipControlOn();
    } else {
        flipVal = 0;
        show(flipOnBtn, false);
        show(flipOffBtn, true);
        flipControlOFF();
    }

    if (musicSlider) {
        musicSlider->setValue(music);
        // Filled here as well as in MusicValueChanged, so the bar is right whether or not setValue
        // raises an event. The value goes in unscaled, so the bar matches only a slider that runs
        // from 0 to 1.
        if (yellowMusicBg) yellowMusicBg->fillAmount = musicSlider->value;
    }
    setMusicSourceVolume(music);
    if (soundSlider) {
        soundSlider->setValue(sound);
        if (yellowSoundBg) yellowSoundBg->fillAmount = soundSlider->value;
    }
    setSoundSourceVolume(sound);

    const int controls = store.getInt(keys::Controls);
    applyControllerFor(controls);
    controlIndex = controls;
    highlightControl(controlIndex);

    // PauseSettings sets the same vehicle field from keys::SteerSens, so the panel that loaded or
    // stepped last decides the sensitivity.
    VehicleSettings::get().gyroSensitivity = store.getFloat(keys::Gyro);

    const Scene* scene = engine().activeScene();
    // With no active scene the layout is skipped too. SetLeftButtons and SetRightButtons also
    // serve as button handlers, so a load that reaches them plays their click.
    if (scene && scene->name() != kGarageScene) {
        const int hand = store.getInt(keys::ControlDirection);
        if (hand == 0)
            SetLeftButtons();
        else if (hand == 1)
            SetRightButtons();
    }

    // CheckSettings reads the store, not the sliders. After a save the new volumes are already
    // there, so a volume saved as 0 deactivates its source's object at this point.
    if (AudioManager* audio = AudioManager::instance.get())
        audio->CheckSettings();
    else
        Log::info("SettingManager: no AudioManager in this scene; CheckSettings skipped");
}

void SettingManager::saveSettings() {
    // Judged by the volume still in the store: after raising the sound from 0, this click stays
    // silent because the new value is written only below.
    AudioManager::playClick();
    PrefStore& store = prefs();
    // All four writes must come before setSettings. With the sound raised from 0.75 to 0.795, the
    // reload then reads 0.795; in the reverse order it would put 0.75 back into soundIndex and the
    // edit would be lost.
    store.setFloat(keys::SoundVolume, soundIndex);
    store.setFloat(keys::MusicVolume, musicIndex);
    store.setInt(keys::ControlDirection, flipVal);
    store.setInt(keys::Controls, controlIndex);
    VehicleSettings::get().gyroSensitivity = store.getFloat(keys::Gyro);
    show(setting_PausePanel, false);
    setSettings();
}

// Undoes what is already in effect, not the edits themselves: soundIndex, musicIndex, flipVal,
// controlIndex and the widgets keep their values until the next setSettings, which
// openSettingPanel runs when it opens the panel.
void SettingManager::CancelSettings() {
    PrefStore& store = prefs();
    setSoundSourceVolume(store.getFloat(keys::SoundVolume));
    setMusicSourceVolume(store.getFloat(keys::MusicVolume));
    applyControllerFor(store.getInt(keys::Controls));
    show(setting_PausePanel, false);
    AudioManager::playClick();
}

// The choice stays in controlIndex. The vehicle's controller changes only when saveSettings stores
// it and setSettings applies it.
void SettingManager::setPlayerControl(int index) {
    highlightControl(index);
    controlIndex = index;
    AudioManager::playClick();
}

// Mirrors the icons as a preview and leaves the driving controls alone. flipVal 1 is saved as
// ControlDirection 1, for which setSettings then calls SetRightButtons.
void SettingManager::flipControlOn() {
    flipVal = 1;
    show(flipOnBtn, true);
    show(flipOffBtn, false);
    setIconsMirrored(true);
}

void SettingManager::flipControlOFF() {
    flipVal = 0;
    show(flipOnBtn, false);
    show(flipOffBtn, true);
    setIconsMirrored(false);
}

void SettingManager::plusSound() {
    if (!soundSlider) return;
    if (soundSlider->value < soundSlider->maxValue)
        soundSlider->setValue(soundSlider->value + kVolumeStep);
    // Read back from the slider instead of computed, so soundIndex equals what the slider really
    // holds after the step.
    soundIndex = soundSlider->value;
    setSoundSourceVolume(soundIndex);
    // Comes from the source whose volume was just set, so while the stored volume is above 0 the
    // click lets the player hear the new level.
    AudioManager::playClick();
}

void SettingManager::minusSound() {
    if (!soundSlider) return;
    // At the minimum the step is skipped, but the volume is still applied and the click still
    // requested.
    if (soundSlider->value > soundSlider->minValue)
        soundSlider->setValue(soundSlider->value - kVolumeStep);
    soundIndex = soundSlider->value;
    setSoundSourceVolume(soundIndex);
    AudioManager::playClick();
}

void SettingManager::plusMusic() {
    if (!musicSlider) return;
    if (musicSlider->value < musicSlider->maxValue)
        musicSlider->setValue(musicSlider->value + kVolumeStep);
    musicIndex = musicSlider->value;
    setMusicSourceVolume(musicIndex);
    AudioManager::playClick();
}

void SettingManager::minusMusic() {
    if (!musicSlider) return;
    if (musicSlider->value > musicSlider->minValue)
        musicSlider->setValue(musicSlider->value - kVolumeStep);
    musicIndex = musicSlider->value;
    setMusicSourceVolume(musicIndex);
    AudioManager::playClick();
}

// Connected to the slider in awake. Unlike plusMusic it does not set the source's volume, only the
// bar and the working copy.
void SettingManager::MusicValueChanged() {
    if (!musicSlider) return;
    if (yellowMusicBg) yellowMusicBg->fillAmount = musicSlider->value;
    musicIndex = musicSlider->value;
}

void SettingManager::SoundValueChanged() {
    if (!soundSlider) return;
    if (yellowSoundBg) yellowSoundBg->fillAmount = soundSlider->value;
    soundIndex = soundSlider->value;
}

// Applies the left-hand set to the running scene without changing flipVal or the store, so the
// next setSettings goes back to the stored hand.
void SettingManager::SetLeftButtons() {
    show(LeftSidePanel, true);
    show(RightSidePanel, false);
    pointControlsAt(true);
    AudioManager::playClick();
}

void SettingManager::SetRightButtons() {
    show(LeftSidePanel, false);
    show(RightSidePanel, true);
    pointControlsAt(false);
    AudioManager::playClick();
}

void SettingManager::moreApps() {
    if (moreAppsUrl.empty()) {
        Log::warning("SettingManager.moreApps: no store page address is set");
        return;
    }
    device().openUrl(moreAppsUrl);
}

void SettingManager::plusSenstivity() {
    AudioManager::playClick();
}
void SettingManager::minusSenstivity() {
    AudioManager::playClick();
}

// A control type outside the buttons highlights nothing (logged); the others go grey.
void SettingManager::highlightControl(int index) {
    for (std::size_t i = 0; i < controlImages.size(); ++i)
        if (Image* button = controlImages[i] ? controlImages[i]->getComponent<Image>() : nullptr)
            button->sprite = greyButtonSprite;
    for (Image* icon : controlWhiteImages)
        tintIcon(icon, kWhite);
    // Comes after the reset loops, so an index out of range still clears the previous highlight.
    if (index < 0 || index >= int(controlImages.size())) {
        Log::warning("SettingManager: no control button " + std::to_string(index) +
                     " to highlight");
        return;
    }
    if (Image* button =
            controlImages[index] ? controlImages[index]->getComponent<Image>() : nullptr)
        button->sprite = yellowButtonSprite;
    if (index < int(controlWhiteImages.size())) tintIcon(controlWhiteImages[index], kSelectedIcon);
}

void SettingManager::setIconsMirrored(bool mirrored) {
    for (Image* icon : controlWhiteImages) {
        if (!icon) continue;
        Vec3 scale = icon->transform().localScale();
        // An absolute value, because setSettings runs this on every load; negating the scale would
        // flip the icons each time.
        scale.x = mirrored ? -1.0f : 1.0f;
        icon->transform().setLocalScale(scale);
    }
}

// Sets loudness only; whether the source's object is active is decided by
// AudioManager::CheckSettings. Every object on the way may be absent, such as the car in a scene
// without one, and is then passed over silently.
void SettingManager::setSoundSourceVolume(float volume) {
    AudioManager* audio = AudioManager::instance.get();
    if (audio && audio->soundAudioSource) audio->soundAudioSource->volume = volume;
    // The player car's engine note and horn are sound effects too.
    if (VehicleController* car = PlayerVehicle::active()) {
        // The engine note gets a scale, while the click source and the horn have their volume set
        // directly.
        if (auto* note = car->gameObject().getComponent<EngineSound>()) note->volumeScale = volume;
        // Found by name, so renaming this object in the scene would leave the horn out of the
        // sound setting without a log line.
        GameObject* horn = car->gameObject().find("Horn");
        if (auto* source = horn ? horn->getComponent<AudioSource>() : nullptr)
            source->volume = volume;
    }
}

void SettingManager::setMusicSourceVolume(float volume) {
    AudioManager* audio = AudioManager::instance.get();
    if (audio && audio->musicAudioSource) audio->musicAudioSource->volume = volume;
}

void SettingManager::pointControlsAt(bool leftHand) {
    MobileControls* controls = MobileControls::instance.get();
    if (!controls) {
        Log::info("SettingManager: no MobileControls in this scene; hand layout not applied");
        return;
    }
    if (leftHand) {
        pointControlsAtSet(*controls, LeftSideButtons, leftSteering, leftJoystick,
                           "SettingManager");
        // Re-pointing the references does not place the brake, so it is moved separately to the
        // position kept for this hand.
        controls->moveBrakeTo(controls->leftBrakePosition);
    } else {
        pointControlsAtSet(*controls, RightSideButtons, RightSteering, rightJoystick,
                           "SettingManager");
        controls->moveBrakeTo(controls->rightBrakePosition);
    }
}

} // namespace kb
