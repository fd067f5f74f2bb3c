#pragma once
// The two audio sources of a scene, the click sound and the music, switched on and off
// by the stored volumes; it plays the click sound for every button of the game. In the
// result scene it also plays the win or the lose clip.
//
// The volume keys "sound" and "music" decide here, NOT the pause panel's switches "Sound"
// and "Music": a volume of 0 deactivates the source's object and silences every click.

#include "core/core.h"

namespace kb {

class AudioSource;

class AudioManager : public Behaviour {
    KB_BEHAVIOUR(AudioManager)
public:
    AudioSource* soundAudioSource = nullptr; // the click sound
    AudioSource* musicAudioSource = nullptr; // background music
    AudioSource* winClip = nullptr;          // result scene: played after a completed level
    AudioSource* loseClip = nullptr;         // result scene: played after a failed level

    static inline Handle<AudioManager> instance;

    void awake() override;
    // CheckSettings; in the result scene "GameOver" the win or lose clip by GameStatus.
    void start() override;

    // Plays the click sound while the stored sound volume is above 0.
    void BtnClickSound();
    // Plays `audio` while the stored sound volume is above 0 (null: logged, nothing).
    void click(AudioSource* audio);
    // Each source's object active for a volume above 0, inactive for exactly 0; a
    // negative stored volume leaves it as it is.
    void CheckSettings();

    // The click of a button anywhere in the game: BtnClickSound on the shared instance,
    // or one log line when the scene has no AudioManager.
    static void playClick();
};

} // namespace kb
