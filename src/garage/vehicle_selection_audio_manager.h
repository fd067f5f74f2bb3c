#pragma once
// The garage's action sounds: the cosmetic and upgrade screens play the clip of their
// action through it. The pause settings' sound switch "Sound" silences it (1 = off); the
// sound volume does not.

#include "audio/audio_clip.h"
#include "core/core.h"

namespace kb {

class AudioSource;

class VehicleSelectionAudioManager : public Behaviour {
    KB_BEHAVIOUR(VehicleSelectionAudioManager)
public:
    static inline Handle<VehicleSelectionAudioManager> instance;

    AudioClip spoilerChangeAudioClip;
    AudioClip frontBumperChangeAudioClip;
    AudioClip rearBumperChangeAudioClip;
    AudioClip neonChangeAudioClip;
    AudioClip colorChangeAudioClip;
    AudioClip colorEquipAudioClip;
    AudioClip tyreChangeAudioClip;
    AudioClip scoofChangeAudioClip;
    AudioClip paintChangeAudioClip;
    AudioClip sidePanelChangeAudioClip;
    AudioClip backButtonAudioClip;
    AudioClip buyButtonAudioClip;
    AudioClip equipButtonAudioClip;
    AudioClip engingUpgradeAudioClip;
    AudioClip turboUpgradeAudioClip;
    AudioClip tyreUpgradeAudioClip;
    AudioClip suspensionUpgradeAudioClip;
    AudioClip nitroUpgradeAudioClip;
    AudioClip transmissionUpgradeAudioClip;
    AudioClip brakeUpgradeAudioClip;

    void awake() override;

    // With "Sound" 0: puts `clip` on the own audio source and plays it; otherwise nothing.
    void Click(const AudioClip& clip);

private:
    AudioSource* source_ = nullptr;
};

} // namespace kb
