#pragma once
// SDL sound lives in the render module with the window (render/render_module.h), so a
// run without a window loads no sound library. AudioModule::get() loads it on first
// need; tests that link the module's objects have it installed from the start.

#include "audio/audio_backend.h"
#include "audio/sdl_audio_backend.h"

#include <memory>

namespace kb {

struct AudioModule {
    static constexpr const char* kFile = "kerbside-render.so";

    // An SdlAudioBackend (silent where no device opens: see sdl_audio_backend.h).
    std::unique_ptr<AudioBackend> (*openSdlAudio)(const SdlAudioBackend::Options& options) =
        nullptr;

    // The installed module, loading it first if need be (a module that cannot be loaded
    // ends the process with the file and the reason: core/program_module.h).
    static const AudioModule& get();
    static void install(const AudioModule& module);
};

} // namespace kb
