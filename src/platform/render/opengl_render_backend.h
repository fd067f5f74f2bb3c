#pragma once
// The OpenGL ES 3 backend. Each frame, into its own framebuffer at the surface's size:
//
//   3D pass   every enabled camera by depth (the first clears to its background colour,
//             each clears depth), every active MeshRenderer with its mesh from the mesh
//             library, one draw per sub-mesh with the material of its index: colour,
//             texture (a sprite by name, tiled and offset), emission where "_EMISSION"
//             is on, lit by one directional sun with lambert shading, an ambient term
//             and up to 8 point lights, with distance fog, all from the scene's
//             SceneLighting (else defaultLighting); perspective with the camera's clips;
//             then a soft blob shadow under each mesh whose library entry stands on the
//             ground (cars, people)
//   UI pass   UiSystem::drawList() back to front: images (sprite × colour, horizontal,
//             vertical and radial fills), text in the bundled font; canvas-group alpha
//             is already in each item's colour
//
// then, on a window, copies the frame to the screen. Screenshots read the backend's own
// framebuffer, so they work offscreen and show the last frame drawn.
//
//   auto surface = EglOffscreenSurface::create(640, 360, error);
//   OpenGlRenderBackend backend(*surface, &ui);
//   RenderSystem rendering(engine, backend);

#include "core/math.h"
#include "render/glyph_atlas.h"
#include "render/mesh_library.h"
#include "render/render_backend.h"
#include "render/scene_lighting.h"
#include "render/sprite_library.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kb {

class Camera;
class GlSurface;
class MeshRenderer;
class PointLight;
class SceneLighting;
class UiSystem;

class OpenGlRenderBackend : public RenderBackend {
public:
    // The surface's context must be able to be made current; `ui` may be null (no UI
    // pass). Both must outlive the backend. Shaders that fail to build leave a backend
    // that cannot draw, with a log line.
    OpenGlRenderBackend(GlSurface& surface, UiSystem* ui);
    ~OpenGlRenderBackend() override;
    OpenGlRenderBackend(const OpenGlRenderBackend&) = delete;
    OpenGlRenderBackend& operator=(const OpenGlRenderBackend&) = delete;

    void drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) override;
    bool screenshot(const std::filesystem::path& file, std::string& error) override;
    bool canDraw() const override { return ready_; }

    // The last frame's pixels, RGBA, top row first; false before the first frame.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    struct FrameStats {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int uiItems = 0;
        int shadowsDrawn = 0;
        int pointLights = 0;        // the most any camera lit with
        double cpuMilliseconds = 0; // submitting the frame (the GPU may still be busy),
                                    // or drawing it whole with finishEachFrame
    };
    // Waits for each frame to be drawn before drawFrame returns, so that
    // cpuMilliseconds is the whole frame's drawing time (figures; costs the overlap).
    bool finishEachFrame = false;
    const FrameStats& lastFrame() const { return stats_; }

    MeshLibrary& meshes() { return meshes_; }
    SpriteLibrary& sprites() { return sprites_; }
    const GlyphAtlas& font() const { return font_; }

    // The light of scenes that hold no SceneLighting.
    LightingSettings defaultLighting = LightingSettings::day();

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::vector<SubMesh> subMeshes; // at least one
        bool groundShadow = false;
    };
    struct UiBatch {
        unsigned texture;
        bool alphaOnly;
        float radial; // < 0: no radial fill
        int first, count;
    };

    bool buildPrograms();
    void resizeTarget(int width, int height);
    void collect(const GameObject& object);
    void drawCamera(const Camera& camera, bool first, const LightingSettings& lighting);
    void setPointLights(const Camera& camera, const LightingSettings& lighting);
    void drawShadows(const LightingSettings& lighting);
    void drawUi();
    void addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const Color& c, unsigned texture, bool alphaOnly, float radial);
    const GpuMesh* meshFor(const std::string& name);
    unsigned textureFor(const std::string& sprite);

    GlSurface& surface_;
    UiSystem* ui_;
    bool ready_ = false;
    bool drawnOnce_ = false;
    MeshLibrary meshes_;
    SpriteLibrary sprites_;
    GlyphAtlas font_;

    unsigned meshProgram_ = 0, uiProgram_ = 0;
    int meshUniforms_[16] = {}; // locations, by the order in gl_programs.h
    int uiUniforms_[4] = {};
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
    unsigned whiteTexture_ = 0, fontTexture_ = 0, blobTexture_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0;
    std::size_t uiVboBytes_ = 0;

    // Missing names stay here too (an empty mesh, the white texture), so each is
    // reported once and costs nothing later.
    std::map<std::string, GpuMesh, std::less<>> gpuMeshes_;
    std::map<std::string, unsigned, std::less<>> textures_;

    // Per-frame scratch, kept so steady frames do not allocate.
    std::vector<const Camera*> cameras_;
    std::vector<const MeshRenderer*> renderers_;
    std::vector<const MeshRenderer*> shadowCasters_;
    std::vector<const PointLight*> pointLights_;
    const SceneLighting* sceneLighting_ = nullptr;
    std::vector<float> uiVertices_;
    std::vector<UiBatch> uiBatches_;
    std::vector<GlyphQuad> glyphs_;
    FrameStats stats_;
};

} // namespace kb
