/*
 * Hands the engine's active scene and persistent objects to the backend whenever the engine calls
 * for a render.
 */
#include "render/render_system.h"

namespace kb {

RenderSystem::RenderSystem(Engine& engine, RenderBackend& backend)
    : engine_(engine), backend_(backend) {
    engine_.addSystem(*this);
    engine_.setService<RenderBackend>(&backend_);
}

RenderSystem::~RenderSystem() {
    engine_.removeSystem(*this);
    // Withdraws the service only while it is still this backend, so one published later stays.
    if (engine_.service<RenderBackend>() == &backend_) engine_.setService<RenderBackend>(nullptr);
}

void RenderSystem::render() {
    // Before the first scene there is nothing to draw.
    if (const Scene* scene = engine_.activeScene())
        backend_.drawFrame(*scene, engine_.persistentObjects());
}

} // namespace kb
