#pragma once
// Every sound of the game, made by code when the sound starts up: no sample files.
// The catalogue is the one list of clip names and lengths; scene builders take their
// AudioClip from soundClip(name), so that the length a source keeps time by is the
// length that sounds. The windowed edition's audio backend renders the catalogue once
// (SdlAudioBackend::Options::sounds).

#include "audio/audio_clip.h"
#include "audio/sound_synth.h"
#include "vehicle/car_template.h"

#include <span>
#include <string_view>

namespace kb {

// Every clip the game makes.
std::span<const SoundInfo> soundCatalogue();
// The catalogue entry of `name`, or null.
const SoundInfo* findSound(std::string_view name);
// {name, length} for a catalogued sound; an unknown name is logged and gives an empty
// clip (which sources refuse to play).
AudioClip soundClip(std::string_view name);

// One clip's samples at sampleRate (mono, peak below 1). An unknown name gives an empty
// buffer.
SampleBuffer synthesizeSound(std::string_view name, int sampleRate);

// The clips a car of the car template sounds: the engine loop and the horn (the engine
// service the game sets at start-up).
CarSounds carSounds();

} // namespace kb
