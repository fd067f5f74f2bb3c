/*
 * Switches a scene's sound and music objects by the stored volumes, and plays clicks and result
 * clips. start applies the volumes first and only then picks a clip for the result scene. Callers
 * with no manager at hand use playClick, which goes through the shared instance that awake sets.
 */
#include "menus/audio_manager.h"

#include "audio/audio_source.h"
#include "prefs/prefs.h"
#include "state/keys.h"

namespace kb {

KB_REGISTER(AudioManager, KB_OP(BtnClickSound), KB_OP(CheckSettings), KB_INSTANCE(instance))

namespace {

void applyVolumeSwitch(AudioSource* source, float volume, const char* which) {
    if (!source) {
        Log::warning(std::string("AudioManager: no ") + which + " source in this scene");
        return;
    }
    if (volume > 0)
        source->gameObject().setActive(true);
    else if (volume == 0)
        source->gameObject().setActive(false);
}

} // namespace

void AudioManager::awake() {
    // The first manager to wake takes the shared slot; a later one does not replace it while it is
    // set.
    if (!instance) instance = this;
}

void AudioManager::start() {
    CheckSettings();
    const Scene* scene = engine().activeScene();
    if (!scene || scene->name() != "GameOver") return;
    // GameStatus 0 picks the win clip, any other value the lose clip.
    AudioSource* clip = prefs().getInt(keys::GameStatus) != 0 ? loseClip : winClip;
    if (!clip) {
        Log::warning("AudioManager: the result scene has no win or lose clip source");
        return;
    }
    clip->play();
}

void AudioManager::BtnClickSound() {
    if (prefs().getFloat(keys::SoundVolume) <= 0) return;
    if (!soundAudioSource) {
        Log::warning("AudioManager: no click sound source; click skipped");
        return;
    }
    soundAudioSource->play();
}

void AudioManager::playClick() {
    if (AudioManager* manager = instance.get())
        manager->BtnClickSound();
    else
        Log::info("AudioManager: none in this scene; BtnClickSound skipped");
}

void AudioManager::click(AudioSource* audio) {
    // Tested before the null check, so a muted game logs nothing about a missing source.
    if (prefs().getFloat(keys::SoundVolume) <= 0) return;
    if (!audio) {
        Log::warning("AudioManager.click: no audio source given");
        return;
    }
    audio->play();
}

void AudioManager::CheckSettings() {
    applyVolumeSwitch(soundAudioSource, prefs().getFloat(keys::SoundVolume), "sound");
    applyVolumeSwitch(musicAudioSource, prefs().getFloat(keys::MusicVolume), "music");
}

} // namespace kb
