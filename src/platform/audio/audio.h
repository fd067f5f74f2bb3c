#pragma once
// The audio layer the game sees: clips, sources, the listener volume, the backend
// interface with its null and SDL backends, the sound synthesiser, and the system that
// wires a backend in.

#include "audio/audio_backend.h"
#include "audio/audio_clip.h"
#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "audio/audio_system.h"
#include "audio/null_audio_backend.h"
#include "audio/sdl_audio_backend.h"
#include "audio/sound_synth.h"
