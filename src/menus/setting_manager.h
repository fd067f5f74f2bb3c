#pragma once
// The settings panel of the garage and of every gameplay scene, where it is also the
// pause panel: music and sound volume, the driving control type and the hand of the
// on-screen controls. It EDITS IN MEMORY (soundIndex, musicIndex, controlIndex, flipVal)
// and stores only on Save; Cancel puts the audible state back from the store. In a
// gameplay scene every setSettings also re-points the driving controls to the stored hand.

#include "core/core.h"

#include <string>
#include <vector>

namespace kb {

class ControlButton;
class Image;
class Joystick;
class Slider;
class SteeringWheel;

class SettingManager : public Behaviour {
    KB_BEHAVIOUR(SettingManager)
public:
    std::vector<GameObject*> dialouges;         // the panel's tab pages
    std::vector<Image*> yellowDialougeButton;   // selected look of each tab button
    std::vector<Image*> blackDialougesButtons;  // unselected look of each tab button
    GameObject* gamePlayPauseEarning = nullptr; // coin balance text on the pause panel
    GameObject* setting_PausePanel = nullptr;   // the panel itself
    std::vector<GameObject*> controlImages;     // one button per control type (index = type)
    std::string greyButtonSprite;               // unselected button background
    std::string yellowButtonSprite;             // selected button background
    std::vector<Image*> controlWhiteImages;     // the icon on each control-type button
    int controlIndex = 0;                       // control type being edited
    GameObject* flipOnBtn = nullptr;            // hand switch showing the right hand
    GameObject* flipOffBtn = nullptr;           // hand switch showing the left hand
    int flipVal = 0;                            // hand being edited: 0 left, 1 right
    Slider* soundSlider = nullptr;
    Image* yellowSoundBg = nullptr; // the sound slider's filled track
    float soundIndex = 0;           // edited sound volume
    Slider* musicSlider = nullptr;
    Image* yellowMusicBg = nullptr;               // the music slider's filled track
    float musicIndex = 0;                         // edited music volume
    GameObject* LeftSidePanel = nullptr;          // left-hand set of driving controls
    GameObject* RightSidePanel = nullptr;         // right-hand set of driving controls
    std::vector<ControlButton*> LeftSideButtons;  // gas, brake, left, right
    std::vector<ControlButton*> RightSideButtons; // gas, brake, left, right
    SteeringWheel* leftSteering = nullptr;
    SteeringWheel* RightSteering = nullptr;
    Joystick* leftJoystick = nullptr;
    Joystick* rightJoystick = nullptr;
    std::string moreAppsUrl; // the developer's store page (a setting)

    static inline Handle<SettingManager> instance;

    // Registers the instance, attaches the slider listeners, writes the first-run defaults.
    void awake() override;
    // Schedules "setSettings" after 0.025 s.
    void onEnable() override;

    // First run only (FirstRun 0): controls, hand, volumes 0.75 and gyro 3.
    void firstTimeCheck();
    // Garage: shows the panel unless it is shown already, and loads the stored values.
    void openSettingPanel();
    void OpenDialouge(int tab);
    // Loads the stored values into the panel and applies them.
    void setSettings();
    // Stores the edited values, hides the panel and applies them again.
    void saveSettings();
    // Back to the stored volumes and controller; hides the panel.
    void CancelSettings();
    void setPlayerControl(int index);
    void flipControlOn();
    void flipControlOFF();
    void plusSound();
    void minusSound();
    void plusMusic();
    void minusMusic();
    void MusicValueChanged();
    void SoundValueChanged();
    // Point the driving controls at the left (right) set and move the brake there.
    void SetLeftButtons();
    void SetRightButtons();
    void moreApps();
    void plusSenstivity();  // click sound only
    void minusSenstivity(); // click sound only
    void leftClick() {}
    void rightClick() {}
    void OnPointerEnterToSlider() {}
    void OnPointerExitToSlider() {}

private:
    void highlightControl(int index);
    void setIconsMirrored(bool mirrored);
    void setSoundSourceVolume(float volume);
    void setMusicSourceVolume(float volume);
    void pointControlsAt(bool leftHand);
};

} // namespace kb
