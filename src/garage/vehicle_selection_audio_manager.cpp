/*
 * Plays a given clip through the AudioSource that awake looks up on its own object, so awake must
 * run before Click.
 */
#include "garage/vehicle_selection_audio_manager.h"

#include "audio/audio_source.h"
#include "prefs/prefs.h"
#include "state/keys.h"

namespace kb {

KB_REGISTER(VehicleSelectionAudioManager, KB_INSTANCE(instance))

void VehicleSelectionAudioManager::awake() {
    if (!instance) instance = this;
    source_ = gameObject().getComponent<AudioSource>();
}

void VehicleSelectionAudioManager::Click(const AudioClip& clip) {
    if (prefs().getInt(keys::SoundSwitch) != 0) return;
    if (!source_) {
        Log::warning("VehicleSelectionAudioManager: no audio source on " + gameObject().path() +
                     "; clip " + clip.name + " not played");
        return;
    }
    // play takes no clip, so the source must hold the new one first.
    source_->clip = clip;
    source_->play();
}

} // namespace kb
