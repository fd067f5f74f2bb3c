#pragma once
// Plugs an audio backend into the engine: publishes it as the AudioBackend service
// that audio sources tell, and gives it its once-a-frame call. It registers itself on
// construction and leaves on destruction, so it must not outlive the engine; the
// backend must outlive it. Without one, sources still keep time and stay silent.
//
//   NullAudioBackend backend;
//   AudioSystem audio(engine, backend);

#include "audio/audio_backend.h"
#include "core/engine.h"

namespace kb {

class AudioSystem : public EngineSystem {
public:
    AudioSystem(Engine& engine, AudioBackend& backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& backend() const { return backend_; }
    void render() override { backend_.frame(); }

private:
    Engine& engine_;
    AudioBackend& backend_;
};

} // namespace kb
