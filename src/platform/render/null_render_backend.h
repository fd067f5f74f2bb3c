#pragma once
// The backend of headless runs without --render: counts frames, draws nothing, and
// refuses screenshots with a reason.

#include "render/render_backend.h"

#include <cstdint>

namespace kb {

class NullRenderBackend : public RenderBackend {
public:
    void drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) override;
    bool screenshot(const std::filesystem::path& file, std::string& error) override;
    bool canDraw() const override { return false; }

    std::int64_t framesDrawn() const { return frames_; }

private:
    std::int64_t frames_ = 0;
};

} // namespace kb
