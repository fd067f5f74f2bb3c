#pragma once
// The OpenGL ES 3 backend. Each frame, into its own 4x multisampled framebuffer at the
// surface's size:
//
//   3D pass   every enabled camera by depth (the first clears to its background colour,
//             each clears depth): every active MeshRenderer's sub-meshes with the
//             material of their index, sorted by texture and mesh and drawn instanced,
//             one draw call per run of the same mesh, sub-mesh and texture (materials
//             ride in the instance data); first the sun's shadow map of the ground
//             round the camera (gl_shadow_pass.cpp), then the opaque meshes shaded
//             physically (metallic-roughness, clear coat; sun, sky ambient and up to 8
//             point lights; filmic tone map, sRGB output), the painted sky where the
//             light asks for one (gl_sky_pass.cpp), the see-through meshes far to near,
//             and a soft contact shadow under each mesh that stands on the ground
//   UI pass   UiSystem::drawList() back to front: images (sprite × colour, horizontal,
//             vertical and radial fills), text in the bundled font; canvas-group alpha
//             is already in each item's colour. Drawn as painted: no tone map.
//
// then resolves the samples into a single-sample framebuffer, which screenshots read
// (so they work offscreen and show the last frame drawn) and windows are shown from.
// Steady frames allocate nothing: every per-frame list keeps its room.
//
//   auto surface = EglOffscreenSurface::create(640, 360, error);
//   OpenGlRenderBackend backend(*surface, &ui);
//   RenderSystem rendering(engine, backend);

#include "core/math.h"
#include "render/gl_matrices.h"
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
class Material;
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
        int drawCalls = 0; // every pass's, the shadow map's and the UI's included
        int meshesDrawn = 0;
        int uiItems = 0;
        int shadowsDrawn = 0;       // contact shadows under cars and people
        int shadowMapDraws = 0;     // draw calls of the sun's shadow map
        int pointLights = 0;        // the most any camera lit with
        double cpuMilliseconds = 0; // submitting the frame (the GPU may still be busy),
                                    // or drawing it whole with finishEachFrame
    };
    // Waits for each frame to be drawn before drawFrame returns, so that
    // cpuMilliseconds is the whole frame's drawing time (figures; costs the overlap).
    bool finishEachFrame = false;
    const FrameStats& lastFrame() const { return stats_; }
    // The samples per pixel of the frame's framebuffer (4 where the driver offers it).
    int samples() const { return samples_; }

    MeshLibrary& meshes() { return meshes_; }
    SpriteLibrary& sprites() { return sprites_; }
    const GlyphAtlas& font() const { return font_; }

    // The light of scenes that hold no SceneLighting: the day preset under each camera's
    // own background colour as a flat sky.
    LightingSettings defaultLighting = [] {
        LightingSettings d = LightingSettings::day();
        d.paintedSky = false;
        return d;
    }();

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::vector<SubMesh> subMeshes; // at least one
        bool groundShadow = false;
        bool castsShadow = false; // has height in every axis (flat decals cast none)
        int shadowSub = 0;        // the sub-mesh whose runs draw the whole mesh's shadow
        bool closed = false;      // its back faces never show: they are culled
    };
    // One sub-mesh of one renderer, to be drawn this frame.
    struct MeshItem {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        const Material* material;
        unsigned texture;
        int sub;
        float distance; // from the eye, for the see-through ones
        bool mirrored;  // a scale that turns the mesh inside out: its winding flips
    };
    // A run of sorted items drawn with one instanced call.
    struct Batch {
        const GpuMesh* mesh;
        int sub;
        unsigned texture;
        bool mirrored;
        int firstInstance, instances;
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
    void gatherItems(const Vec3& eye);
    int writeInstances(const std::vector<MeshItem>& items, std::vector<Batch>& batches, bool merge,
                       const LightingSettings& lighting);
    void uploadInstances();
    void drawBatches(const std::vector<Batch>& batches, bool wholeMesh);
    void pointInstances(int firstInstance);
    void drawShadowMap(const Camera& camera, const LightingSettings& lighting,
                       gl::Mat4& shadowMatrix);
    void drawSky(const Camera& camera, const LightingSettings& lighting);
    void writeContactShadows(const LightingSettings& lighting);
    void drawShadows();
    void resolve();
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

    // The variants (gl_programs.h): [0] without point lights and fog or by day, [1] with
    // them or by night; the pointers are the variant a pass uses.
    unsigned meshPrograms_[2] = {}, skyPrograms_[2] = {};
    unsigned meshProgram_ = 0, uiProgram_ = 0, depthProgram_ = 0;
    int meshUniformSets_[2][18] = {}; // locations, by the order in gl_programs.h
    int skyUniformSets_[2][8] = {};
    const int* meshUniforms_ = meshUniformSets_[0];
    int uiUniforms_[4] = {};
    int depthViewProjection_ = -1;
    // The frame is drawn multisampled, then resolved into the single-sample buffer.
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    unsigned resolveFramebuffer_ = 0, resolveBuffer_ = 0;
    int samples_ = 1;
    int width_ = 0, height_ = 0;
    static constexpr int kShadowMapSize = 1536;
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    unsigned instanceVbo_ = 0, skyVao_ = 0;
    std::size_t instanceVboBytes_ = 0;
    unsigned whiteTexture_ = 0, fontTexture_ = 0, blobTexture_ = 0, cloudTexture_ = 0;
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
    std::vector<MeshItem> opaque_, blended_;
    std::vector<Batch> opaqueBatches_, blendedBatches_;
    std::vector<float> instances_;
    int contactFirst_ = 0, contactCount_ = 0; // the contact shadows' instances
    std::vector<const PointLight*> pointLights_;
    const SceneLighting* sceneLighting_ = nullptr;
    std::vector<float> uiVertices_;
    std::vector<UiBatch> uiBatches_;
    std::vector<GlyphQuad> glyphs_;
    FrameStats stats_;
};

} // namespace kb
