// Installs SDL sound (audio_module.h) as the render module loads.

#include "audio/audio_module.h"

namespace kb {

namespace {

std::unique_ptr<AudioBackend> openSdlAudio(const SdlAudioBackend::Options& options) {
    return std::make_unique<SdlAudioBackend>(options);
}

const AudioModule kModule = [] {
    AudioModule m;
    m.openSdlAudio = &openSdlAudio;
    return m;
}();

const bool kInstalled = (AudioModule::install(kModule), true);

} // namespace

} // namespace kb
