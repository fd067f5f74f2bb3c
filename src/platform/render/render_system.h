#pragma once
// Plugs a render backend into the frame loop: in the engine's render phase it draws
// the loaded scene and the persistent objects. It registers itself with the engine
// on construction and leaves on destruction, so it must not outlive the engine; the
// backend must outlive it. It also publishes the backend as the engine's
// RenderBackend service.
//
//   NullRenderBackend backend;
//   RenderSystem rendering(engine, backend);

#include "core/engine.h"
#include "render/render_backend.h"

namespace kb {

class RenderSystem : public EngineSystem {
public:
    RenderSystem(Engine& engine, RenderBackend& backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    RenderBackend& backend() const { return backend_; }
    void render() override;

private:
    Engine& engine_;
    RenderBackend& backend_;
};

} // namespace kb
