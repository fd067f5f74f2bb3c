/*
 * Ties a backend's time in the engine to this object's lifetime.
 */
#include "audio/audio_system.h"

namespace kb {

AudioSystem::AudioSystem(Engine& engine, AudioBackend& backend)
    : engine_(engine), backend_(backend) {
    engine_.addSystem(*this);
    engine_.setService<AudioBackend>(&backend_);
}

AudioSystem::~AudioSystem() {
    engine_.removeSystem(*this);
    // Clears the service only if it is still ours, so a backend published later stays in place.
    if (engine_.service<AudioBackend>() == &backend_) engine_.setService<AudioBackend>(nullptr);
}

} // namespace kb
