// The GL backend drawing real frames offscreen (Mesa's software rasteriser does here):
// a small scene's pixels, the camera's clips and orientation, materials and sub-meshes,
// the scene's light (night, point lights, fog), ground and sun shadows, physically based
// surfaces, the painted sky, anti-aliased edges, batching and see-through order, the UI
// pass's fills, groups and text, screenshots, and steady frames that allocate nothing.
// Skipped where no offscreen context exists.

#include "core/core.h"
#include "render/egl_offscreen_surface.h"
#include "render/opengl_render_backend.h"
#include "render/render.h"
#include "render/scene_lighting.h"
#include "ui/ui.h"

#define KB_ALLOCATION_COUNTER_SHARED
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kb;

namespace {

constexpr int W = 160, H = 120;

struct Pixel {
    int r, g, b;
};

struct OffscreenFixture : ::testing::Test {
    void SetUp() override {
        std::string error;
        surface = EglOffscreenSurface::create(W, H, error);
        if (!surface) GTEST_SKIP() << "no offscreen OpenGL ES 3 context here: " << error;
        ui.setScreenSize(W, H);
        engine.setService<UiSystem>(&ui);
        backend = std::make_unique<OpenGlRenderBackend>(*surface, &ui);
        ASSERT_TRUE(backend->canDraw());
    }
    void TearDown() override {
        engine.shutdown();
        backend.reset();
        surface.reset();
    }

    // A camera 5 m behind the origin looking along +z at a blue sky.
    Camera& addCamera(Scene& s) {
        GameObject& o = s.createObject("Camera");
        o.transform.setLocalPosition({0, 0, -5});
        auto& cam = o.addComponent<Camera>();
        cam.backgroundColor = {0, 0, 1, 1};
        return cam;
    }
    MeshRenderer& addBox(Scene& s, std::string name, Vec3 at, Color color) {
        GameObject& o = s.createObject(std::move(name));
        o.transform.setLocalPosition(at);
        o.transform.setLocalScale({2, 2, 2});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = "box";
        r.material().color = color;
        return r;
    }
    // A canvas at the screen's own resolution, so canvas units are pixels.
    GameObject& addCanvas(Scene& s) {
        GameObject& o = s.createObject("Canvas");
        o.addComponent<Canvas>().referenceResolution = {W, H};
        o.addComponent<RectTransform>().stretchToParent();
        return o;
    }
    // An image box from the bottom-left corner of the screen, in pixels.
    Image& addImage(Scene& s, GameObject& parent, std::string name, Rect box, Color color) {
        GameObject& o = s.createObject(std::move(name), &parent);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {box.x, box.y};
        rt.sizeDelta = {box.width, box.height};
        auto& img = o.addComponent<Image>();
        img.color = color;
        return img;
    }

    void draw(std::function<void(Scene&)> build) {
        engine.registerScene("Fixture", std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("Fixture"));
        redraw();
    }
    void redraw() {
        backend->drawFrame(*engine.activeScene(), engine.persistentObjects());
        ASSERT_TRUE(backend->readPixels(pixels, width, height));
        ASSERT_EQ(width, W);
        ASSERT_EQ(height, H);
    }
    // The pixel at (x, y) from the bottom-left corner.
    Pixel at(int x, int y) const {
        const std::size_t i = (std::size_t(H - 1 - y) * W + std::size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool isBlue(Pixel p) { return p.r < 10 && p.g < 10 && p.b > 245; }

    LogCapture log;
    Engine engine;
    UiSystem ui{engine};
    std::unique_ptr<EglOffscreenSurface> surface;
    std::unique_ptr<OpenGlRenderBackend> backend;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(OffscreenFixture, DrawsALitBoxInFrontOfTheCameraAndAUiImageOnTop) {
    draw([&](Scene& s) {
        addCamera(s);
        addBox(s, "Box", {0, 0, 0}, Color::red());
        addImage(s, addCanvas(s), "Corner", Rect{0, 0, 20, 20}, Color::white());
    });
    const Pixel centre = at(W / 2, H / 2);
    EXPECT_GT(centre.r, 120); // lit by sun and ambient, but not fully
    EXPECT_LT(centre.r, 250);
    EXPECT_LT(centre.g, 30); // a little of the sky's reflection, no more
    EXPECT_LT(centre.b, 30);
    EXPECT_TRUE(isBlue(at(W - 5, H - 5)));
    const Pixel corner = at(5, 5);
    EXPECT_GT(corner.r + corner.g + corner.b, 3 * 250);
    EXPECT_TRUE(isBlue(at(25, 5))); // the image ends at 20 pixels

    const auto& stats = backend->lastFrame();
    EXPECT_EQ(stats.meshesDrawn, 1);
    EXPECT_EQ(stats.uiItems, 1);
    EXPECT_EQ(stats.shadowMapDraws, 1);
    EXPECT_EQ(stats.drawCalls, 3); // the box into the sun's shadow map, the box, the image
}

TEST_F(OffscreenFixture, CameraLooksAlongPlusZWithPlusXOnTheRightAndHonoursFarClip) {
    Camera* cam = nullptr;
    draw([&](Scene& s) {
        cam = &addCamera(s);
        addBox(s, "Right", {2.5f, 0, 0}, Color::red());
        addBox(s, "Up", {0, 2, 0}, Color::green());
        addBox(s, "Behind", {0, 0, -10}, Color::white()); // behind the camera: unseen
    });
    EXPECT_GT(at(W / 2 + 40, H / 2).r, 100);
    EXPECT_TRUE(isBlue(at(W / 2 - 40, H / 2)));
    EXPECT_GT(at(W / 2, H / 2 + 30).g, 100);
    EXPECT_TRUE(isBlue(at(W / 2, H / 2 - 30)));
    EXPECT_TRUE(isBlue(at(W / 2, H / 2)));

    cam->farClip = 3; // the boxes are 4 m and more away
    redraw();
    EXPECT_TRUE(isBlue(at(W / 2 + 40, H / 2)));
    EXPECT_TRUE(isBlue(at(W / 2, H / 2 + 30)));
}

TEST_F(OffscreenFixture, MaterialsEmitOnlyWithTheKeywordAndInactiveRenderersAreSkipped) {
    MeshRenderer* lamp = nullptr;
    draw([&](Scene& s) {
        addCamera(s);
        lamp = &addBox(s, "Lamp", {0, 0, 0}, Color::black());
        lamp->material().emissionColor = {0, 1, 0, 1};
    });
    EXPECT_LT(at(W / 2, H / 2).g, 30); // emission colour set, keyword off: only the sky's sheen
    lamp->material().enableKeyword("_EMISSION");
    redraw();
    EXPECT_GT(at(W / 2, H / 2).g, 245);

    lamp->gameObject().setActive(false);
    redraw();
    EXPECT_TRUE(isBlue(at(W / 2, H / 2)));
    lamp->gameObject().setActive(true);
    lamp->mesh = "teapot";
    redraw();
    EXPECT_TRUE(isBlue(at(W / 2, H / 2)));
    EXPECT_TRUE(log.contains("no mesh named 'teapot'"));
}

TEST_F(OffscreenFixture, UiFillsGroupsSpritesAndText) {
    Image *bar = nullptr, *dial = nullptr;
    Text* label = nullptr;
    draw([&](Scene& s) {
        addCamera(s);
        GameObject& canvas = addCanvas(s);
        bar = &addImage(s, canvas, "Bar", Rect{0, 0, 80, 10}, Color::white());
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0.5f;
        dial = &addImage(s, canvas, "Dial", Rect{100, 0, 40, 40}, Color::white());
        dial->fillMethod = FillMethod::Radial360;
        dial->fillAmount = 0.25f; // the top-right quarter, clockwise from the top
        Image& faded = addImage(s, canvas, "Faded", Rect{0, 20, 20, 20}, Color::white());
        faded.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
        Image& disc = addImage(s, canvas, "Disc", Rect{40, 20, 40, 40}, Color::white());
        disc.sprite = "circle";
        Image& panel = addImage(s, canvas, "Panel", Rect{0, 70, 160, 50}, Color::white());
        GameObject& text = s.createObject("Label", &panel.gameObject());
        text.addComponent<RectTransform>().stretchToParent();
        label = &text.addComponent<Text>();
        label->text = "WWW";
        label->fontSize = 30;
        label->color = Color::black();
    });
    EXPECT_GT(at(10, 5).r, 245);
    EXPECT_GT(at(35, 5).r, 245);
    EXPECT_TRUE(isBlue(at(45, 5))); // past half the bar
    EXPECT_GT(at(130, 30).r, 245);  // top right of the dial
    EXPECT_TRUE(isBlue(at(110, 30)));
    EXPECT_TRUE(isBlue(at(130, 10)));
    const Pixel half = at(10, 30); // white at half alpha over blue
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_NEAR(half.b, 255, 3);
    EXPECT_GT(at(60, 40).r, 245);    // the disc's centre
    EXPECT_TRUE(isBlue(at(41, 21))); // its corner is outside the circle

    int ink = 0;
    for (int y = 70; y < 120; ++y)
        for (int x = 0; x < W; ++x)
            ink += at(x, y).r < 100 ? 1 : 0;
    EXPECT_GT(ink, 100) << "the label drew no text";
    EXPECT_TRUE(at(2, 72).r > 245 && at(158, 118).r > 245); // away from the centred text

    const int inkBefore = ink;
    label->text.clear();
    bar->fillAmount = 0;
    redraw();
    ink = 0;
    for (int y = 70; y < 120; ++y)
        for (int x = 0; x < W; ++x)
            ink += at(x, y).r < 100 ? 1 : 0;
    EXPECT_EQ(ink, 0);
    EXPECT_TRUE(isBlue(at(5, 5))); // an empty fill draws nothing
    EXPECT_GT(inkBefore, ink);
}

// A dial's needle or the steering wheel: the object's roll turns its picture about the
// box's centre (counter-clockwise for a positive roll), the box itself stays upright.
TEST_F(OffscreenFixture, AnImagesRollTurnsItsPictureAboutItsCentre) {
    Image* bar = nullptr;
    draw([&](Scene& s) {
        addCamera(s);
        bar = &addImage(s, addCanvas(s), "Needle", Rect{70, 20, 20, 80}, Color::white());
    });
    EXPECT_GT(at(80, 95).r, 245); // upright: tall and thin
    EXPECT_TRUE(isBlue(at(45, 60)));
    bar->transform().setLocalEulerAngles({0, 0, 90});
    redraw();
    EXPECT_TRUE(isBlue(at(80, 95))); // lying across, about the same centre
    EXPECT_GT(at(45, 60).r, 245);
    EXPECT_GT(at(115, 60).r, 245);
    bar->transform().setLocalEulerAngles({0, 0, -45}); // clockwise: the top leans right
    redraw();
    EXPECT_GT(at(100, 80).r, 245);
    EXPECT_TRUE(isBlue(at(60, 80)));
}

TEST_F(OffscreenFixture, ScreenshotWritesAPngOfTheLastFrame) {
    const auto file = std::filesystem::temp_directory_path() / "kerbside-gl-shot.png";
    std::filesystem::remove(file);
    std::string error;
    EXPECT_FALSE(backend->screenshot(file, error));
    EXPECT_EQ(error, "no frame has been drawn yet");

    draw([&](Scene& s) { addCamera(s); });
    ASSERT_TRUE(backend->screenshot(file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(file);

    EXPECT_FALSE(backend->screenshot("/nonexistent-dir/shot.png", error));
    EXPECT_EQ(error, "cannot write /nonexistent-dir/shot.png");
}

// Looking straight down from 10 m onto a white ground 40 m across.
struct GroundScene {
    Camera* camera = nullptr;
    MeshRenderer* ground = nullptr;
};

GroundScene buildGround(Scene& s) {
    GroundScene g;
    GameObject& cam = s.createObject("Camera");
    cam.transform.setLocalPosition({0, 10, 0});
    cam.transform.setLocalRotation(Quat::euler({90, 0, 0}));
    g.camera = &cam.addComponent<Camera>();
    g.camera->backgroundColor = {0, 0, 1, 1};
    GameObject& floor = s.createObject("Ground");
    floor.transform.setLocalScale({4, 1, 4});
    g.ground = &floor.addComponent<MeshRenderer>();
    g.ground->mesh = "plane";
    return g;
}

int brightness(Pixel p) {
    return p.r + p.g + p.b;
}

TEST_F(OffscreenFixture, NightDarkensSkyAndSunWhileEmissiveLampsBurnOn) {
    MeshRenderer* lamp = nullptr;
    Scene* scene = nullptr;
    draw([&](Scene& s) {
        scene = &s;
        addCamera(s);
        addBox(s, "Wall", {-2, 0, 0}, Color::white());
        lamp = &addBox(s, "Lamp", {2, 0, 0}, Color::black());
        lamp->material().emissionColor = {0, 0.6f, 0, 1};
        lamp->material().enableKeyword("_EMISSION");
    });
    const int dayWall = brightness(at(W / 2 - 40, H / 2));
    const Pixel dayLamp = at(W / 2 + 40, H / 2);
    EXPECT_TRUE(isBlue(at(W / 2, H - 5))); // the camera's own background by day

    SceneLighting& night = applyNightLook(*scene);
    EXPECT_EQ(&applyNightLook(*scene), &night); // one per scene, however often applied
    redraw();
    const Pixel sky = at(W / 2, H - 5);
    EXPECT_LT(brightness(sky), 40);
    EXPECT_LT(brightness(at(W / 2 - 40, H / 2)), dayWall / 2);
    EXPECT_GT(at(W / 2 + 40, H / 2).g, dayLamp.g); // boosted against the dark

    night.useDay();
    redraw();
    EXPECT_EQ(brightness(at(W / 2 - 40, H / 2)), dayWall);
}

TEST_F(OffscreenFixture, PointLightsPoolOnTheGroundAndFogSwallowsTheDistance) {
    SceneLighting* night = nullptr;
    GameObject* light = nullptr;
    draw([&](Scene& s) {
        buildGround(s);
        night = &applyNightLook(s);
        night->settings.viewLampRangeMetres = 0; // no headlamp: only the lamp
        GameObject& l = s.createObject("Light");
        l.transform.setLocalPosition({6, 3, 0});
        l.addComponent<PointLight>().rangeMetres = 6;
        light = &l;
    });
    // +x is the right of the picture whichever way the camera's up ends: compare the two
    // sides of the centre line.
    const int underLamp =
        std::max(brightness(at(W / 2 + 30, H / 2)), brightness(at(W / 2 - 30, H / 2)));
    const int awayFromLamp =
        std::min(brightness(at(W / 2 + 30, H / 2)), brightness(at(W / 2 - 30, H / 2)));
    EXPECT_GT(underLamp, awayFromLamp + 60);
    EXPECT_GE(backend->lastFrame().pointLights, 1);

    light->setActive(false);
    redraw();
    EXPECT_LT(brightness(at(W / 2 + 30, H / 2)), underLamp - 60);
    EXPECT_LT(brightness(at(W / 2 - 30, H / 2)), underLamp - 60);

    // Fog from 1 m to 2 m: the ground 10 m away is the fog's colour.
    LightingSettings& look = night->settings;
    look.fogStartMetres = 1;
    look.fogEndMetres = 2;
    look.fogColor = {1, 0, 0, 1};
    redraw();
    const Pixel fogged = at(W / 2, H / 2);
    EXPECT_GT(fogged.r, 245);
    EXPECT_LT(fogged.g + fogged.b, 10);
}

TEST_F(OffscreenFixture, ASpotlightLightsOnlyInsideItsCone) {
    PointLight* lamp = nullptr;
    draw([&](Scene& s) {
        buildGround(s);
        applyNightLook(s).settings.viewLampRangeMetres = 0;
        GameObject& l = s.createObject("Spot");
        l.transform.setLocalPosition({0, 4, 0});
        l.transform.setLocalRotation(Quat::euler({90, 0, 0})); // shining straight down
        lamp = &l.addComponent<PointLight>();
        lamp->rangeMetres = 12;
        lamp->spotAngleDegrees = 40; // a pool about 1.5 m round, 15 pixels
    });
    const int centre = brightness(at(W / 2, H / 2));
    const int outside = brightness(at(W / 2 + 35, H / 2));
    EXPECT_GT(centre, outside + 80);

    lamp->spotAngleDegrees = 0; // all round: 3.5 m off is lit as well
    redraw();
    EXPECT_GT(brightness(at(W / 2 + 35, H / 2)), outside + 40);

    lamp->spotAngleDegrees = 40; // turned up at the sky, the ground gets none
    lamp->transform().setLocalRotation(Quat::euler({-90, 0, 0}));
    redraw();
    EXPECT_LT(brightness(at(W / 2, H / 2)), outside + 10);
}

TEST_F(OffscreenFixture, CarsAndPeopleStandOnASoftShadowThatFollowsThem) {
    GameObject* car = nullptr;
    draw([&](Scene& s) {
        buildGround(s);
        GameObject& o = s.createObject("Car");
        o.transform.setLocalPosition({0, 0.7f, 0});
        o.transform.setLocalScale({2, 1.4f, 4});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = "car";
        car = &o;
    });
    EXPECT_EQ(backend->lastFrame().shadowsDrawn, 1);
    // 10 m up with a 60 degree view: 120 pixels span about 11.5 m, so a metre is about
    // 10 pixels. Just past the car's side the ground is in its shadow; far off it is not.
    const int farGround = brightness(at(W / 2 + 60, H / 2));
    const int besideCar =
        std::min(brightness(at(W / 2 + 12, H / 2)), brightness(at(W / 2 - 12, H / 2)));
    EXPECT_LT(besideCar, farGround - 40);

    // Moved 4 m to the side, the shadow goes with it.
    car->transform.setLocalPosition({4, 0.7f, 0});
    redraw();
    const int leftBehind =
        std::min(brightness(at(W / 2 + 12, H / 2)), brightness(at(W / 2 - 12, H / 2)));
    EXPECT_GT(leftBehind, farGround - 10);

    // A plain box casts none.
    car->getComponent<MeshRenderer>()->mesh = "box";
    redraw();
    EXPECT_EQ(backend->lastFrame().shadowsDrawn, 0);
}

TEST_F(OffscreenFixture, EachSubMeshDrawsWithTheMaterialOfItsIndex) {
    MeshRenderer* lamp = nullptr;
    draw([&](Scene& s) {
        GameObject& cam = s.createObject("Camera");
        cam.transform.setLocalPosition({0, 0, 3});
        cam.transform.setLocalRotation(Quat::yaw(180)); // looking at the lens on +z
        cam.addComponent<Camera>().backgroundColor = {0, 0, 1, 1};
        GameObject& o = s.createObject("Lamp");
        o.transform.setLocalScale({2, 2, 2});
        lamp = &o.addComponent<MeshRenderer>();
        lamp->mesh = "lamp";
        lamp->material().color = {0.05f, 0.05f, 0.05f, 1};
        Material glass("Glass", Color::black());
        glass.emissionColor = {1, 0, 0, 1};
        glass.enableKeyword("_EMISSION");
        lamp->materials.push_back(glass);
    });
    EXPECT_EQ(backend->lastFrame().drawCalls, 3);    // the shadow map's (whole), housing, lens
    EXPECT_GT(at(W / 2, H / 2).r, 245);              // the lens, in its own material
    const Pixel corner = at(W / 2 + 45, H / 2 + 45); // the housing round it
    EXPECT_LT(brightness(corner), 60);

    // One material for two sub-meshes: the lens takes the first.
    lamp->materials.resize(1);
    redraw();
    EXPECT_LT(at(W / 2, H / 2).r, 60);
}

TEST_F(OffscreenFixture, TheSunsShadowMapDarkensTheGroundOnTheFarSideOfWhatStandsInIt) {
    SceneLighting* light = nullptr;
    GameObject* post = nullptr;
    draw([&](Scene& s) {
        buildGround(s);
        light = &applyDayLook(s);
        light->settings.sunDirection = {1, -1, 0}; // low from -x: shadows fall toward +x
        GameObject& o = s.createObject("Post");    // a plain box: no contact shadow
        o.transform.setLocalPosition({0, 1.5f, 0});
        o.transform.setLocalScale({1, 3, 1});
        o.addComponent<MeshRenderer>().mesh = "box";
        post = &o;
    });
    EXPECT_EQ(backend->lastFrame().shadowsDrawn, 0);
    EXPECT_GE(backend->lastFrame().shadowMapDraws, 1);
    // 2 m either side of the post (about 20 pixels): the side away from the sun is in
    // its shadow. Which side of the picture +x is depends on the camera's up: compare.
    const int sideA = brightness(at(W / 2 + 20, H / 2)), sideB = brightness(at(W / 2 - 20, H / 2));
    EXPECT_GT(std::abs(sideA - sideB), 60) << sideA << " " << sideB;

    // The sun from overhead puts the shadow under the post: both sides lit alike.
    light->settings.sunDirection = {0, -1, 0.001f};
    redraw();
    EXPECT_LT(std::abs(brightness(at(W / 2 + 20, H / 2)) - brightness(at(W / 2 - 20, H / 2))), 6);

    // No shadow strength, no shadow; a flat decal casts none either.
    light->settings.sunDirection = {1, -1, 0};
    light->settings.shadowStrength = 0;
    redraw();
    EXPECT_LT(std::abs(brightness(at(W / 2 + 20, H / 2)) - brightness(at(W / 2 - 20, H / 2))), 6);
    light->settings.shadowStrength = 0.8f;
    post->getComponent<MeshRenderer>()->mesh = "quad";
    redraw();
    EXPECT_EQ(backend->lastFrame().shadowMapDraws, 0);
}

// A tetrahedron with one face toward a camera on -z (sub-mesh 0) and three behind it
// (sub-mesh 1), wound as the library's box is.
MeshData wedge() {
    const Vec3 p[4] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {0, 0, 1.5f}};
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    const MeshData box = MeshLibrary::box();
    auto turn = [](Vec3 a, Vec3 b, Vec3 c) { return cross(b - a, c - a); };
    const Vec3 b0 = box.vertices[box.indices[0]].position,
               b1 = box.vertices[box.indices[1]].position,
               b2 = box.vertices[box.indices[2]].position;
    const bool outwardTurn = dot(turn(b0, b1, b2), b0 + b1 + b2) > 0;
    const Vec3 middle = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    MeshData m;
    for (const auto& f : faces) {
        Vec3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
        if ((dot(turn(a, b, c), (a + b + c) * (1.0f / 3) - middle) > 0) != outwardTurn)
            std::swap(b, c);
        const Vec3 n = (turn(a, b, c) * (outwardTurn ? 1.0f : -1.0f)).normalized();
        for (Vec3 v : {a, b, c}) {
            m.indices.push_back(std::uint16_t(m.vertices.size()));
            m.vertices.push_back({v, n, {0, 0}});
        }
    }
    m.subMeshes = {{0, 3}, {3, 9}};
    return m;
}

TEST_F(OffscreenFixture, ClosedMeshesShowTheirOutsideAndMirroredOnesToo) {
    ASSERT_TRUE(backend->meshes().add("wedge", wedge()));
    MeshRenderer* r = nullptr;
    draw([&](Scene& s) {
        addCamera(s);
        GameObject& o = s.createObject("Wedge");
        r = &o.addComponent<MeshRenderer>();
        r->mesh = "wedge";
        r->materials = {Material("Front", Color::black()), Material("Back", Color::black())};
        r->materials[0].emissionColor = Color::red();
        r->materials[0].enableKeyword("_EMISSION");
        r->materials[1].emissionColor = Color::green();
        r->materials[1].enableKeyword("_EMISSION");
    });
    EXPECT_GT(at(W / 2, H / 2 - 5).r, 200);
    EXPECT_LT(at(W / 2, H / 2 - 5).g, 100) << "the far faces show through the near one";
    // Mirrored in x, it is still seen from outside.
    r->transform().setLocalScale({-1, 1, 1});
    redraw();
    EXPECT_GT(at(W / 2, H / 2 - 5).r, 200);
    EXPECT_LT(at(W / 2, H / 2 - 5).g, 100);
}

TEST_F(OffscreenFixture, ACarsEdgeAgainstTheSkyIsAntiAliased) {
    EXPECT_EQ(backend->samples(), 4); // Mesa's software rasteriser offers 4
    draw([&](Scene& s) {
        addCamera(s);
        GameObject& o = s.createObject("Car");
        o.transform.setLocalRotation(Quat::euler({0, 0, 25})); // slanted edges
        o.transform.setLocalScale({3, 1.5f, 1.5f});
        o.addComponent<MeshRenderer>().mesh = "car";
        o.getComponent<MeshRenderer>()->material().color = Color::red();
    });
    // Inside, the car's paint keeps its blue low; the sky is pure blue. Only the edges'
    // pixels, part car and part sky, fall between.
    int between = 0, car = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Pixel p = at(x, y);
            between += p.b > 80 && p.b < 180 && p.r > 40 ? 1 : 0;
            car += p.b < 60 && p.r > 60 ? 1 : 0;
        }
    EXPECT_GT(car, 800);
    EXPECT_GT(between, 40);
}

TEST_F(OffscreenFixture, LikeMeshesDrawInOneCallWhateverTheirColourAndSeeThroughOnesLast) {
    int boxes = 2;
    auto build = [&](Scene& s) {
        addCamera(s);
        for (int i = 0; i < boxes; ++i) {
            MeshRenderer& r = addBox(s, "Box" + std::to_string(i),
                                     {-6.0f + 0.3f * float(i), -3, 10}, Color::white());
            r.material().color = {0.1f * float(i % 10), 0.5f, 1, 1};
            r.gameObject().transform.setLocalScale({0.2f, 0.2f, 0.2f});
        }
    };
    draw(build);
    const int few = backend->lastFrame().drawCalls;
    boxes = 40;
    engine.registerScene("Many", build);
    ASSERT_TRUE(engine.loadSceneNow("Many"));
    redraw();
    EXPECT_EQ(backend->lastFrame().meshesDrawn, 40);
    EXPECT_EQ(backend->lastFrame().drawCalls, few); // the shadow map's and the pass's

    // A half see-through red pane listed before the white wall behind it: the wall still
    // shows through, since see-through meshes draw after every opaque one.
    draw([&](Scene& s) {
        addCamera(s);
        addBox(s, "Pane", {0, 0, -2}, {1, 0, 0, 0.5f})
            .gameObject()
            .transform.setLocalScale({1, 1, 0.1f});
        MeshRenderer& wall = addBox(s, "Wall", {0, 0, 2}, Color::black());
        wall.material().emissionColor = Color::white();
        wall.material().enableKeyword("_EMISSION");
    });
    const Pixel p = at(W / 2, H / 2);
    EXPECT_GT(p.g, 90) << "the wall's white is hidden behind the pane";
    EXPECT_LT(p.g, 200) << "the pane is missing";
    EXPECT_GT(p.r, p.g + 30);
}

TEST_F(OffscreenFixture, MetalMirrorsItsColourAndAClearCoatAddsTheSunsHighlight) {
    MeshRenderer* ground = nullptr;
    SceneLighting* light = nullptr;
    draw([&](Scene& s) {
        GameObject& cam = s.createObject("Camera");
        cam.transform.setLocalPosition({0, 5, -10});
        cam.transform.setLocalRotation(Quat::euler({26.565f, 0, 0})); // at the origin
        cam.addComponent<Camera>().backgroundColor = {0, 0, 1, 1};
        GameObject& floor = s.createObject("Ground");
        floor.transform.setLocalScale({4, 1, 4});
        ground = &floor.addComponent<MeshRenderer>();
        ground->mesh = "plane";
        ground->material().color = {0.5f, 0.05f, 0.05f, 1}; // dark red paint
        light = &applyDayLook(s);
        light->settings.paintedSky = false;
        light->settings.sunDirection = {0, -0.447f, -0.894f}; // mirrored into the camera
    });
    const int matte = brightness(at(W / 2, H / 2));
    ground->material().clearcoat = 1;
    redraw();
    const Pixel coated = at(W / 2, H / 2);
    EXPECT_GT(brightness(coated), matte + 150) << "no lacquer highlight";
    EXPECT_GT(coated.g, 150); // the sun's own colour, not the paint's

    // Smooth gold mirrors the sun in gold; smooth black plastic in the sun's white. (A
    // weaker sun, so that the highlights stay short of white.)
    light->settings.sunIntensity = 0.1f;
    ground->material().clearcoat = 0;
    ground->material().roughness = 0.25f;
    ground->material().color = {1, 0.75f, 0.2f, 1};
    ground->material().metallic = 1;
    redraw();
    const Pixel gold = at(W / 2, H / 2);
    ground->material().metallic = 0;
    ground->material().color = Color::black();
    redraw();
    const Pixel plastic = at(W / 2, H / 2);
    EXPECT_GT(gold.r - gold.b, plastic.r - plastic.b + 25) << gold.r << " " << gold.b;
    EXPECT_LT(std::abs(plastic.r - plastic.b), 40) << plastic.r << " " << plastic.b;
    EXPECT_GT(brightness(plastic), 150) << "no highlight on smooth plastic";
}

TEST_F(OffscreenFixture, ThePaintedSkyDeepensUpwardHasCloudsByDayAndStarsAndMoonByNight) {
    SceneLighting* light = nullptr;
    Camera* camera = nullptr;
    draw([&](Scene& s) {
        camera = &addCamera(s);
        camera->backgroundColor = {0.6f, 0.75f, 0.9f, 1};
        camera->transform().setLocalRotation(Quat::euler({-20, 0, 0})); // up a little
        light = &applyDayLook(s);
        light->settings.sunDirection = {0, -1, 1}; // from behind the camera
    });
    // Clouds only whiten the sky: its gradient shows in each row's least red pixel. The
    // horizon is about 22 pixels up from the bottom.
    auto leastRed = [&](int y) {
        int least = 255;
        for (int x = 0; x < W; ++x)
            least = std::min(least, at(x, y).r);
        return least;
    };
    const int nearHorizon = leastRed(26), overhead = leastRed(H - 3);
    EXPECT_LT(overhead, nearHorizon - 20) << "no gradient";
    int cloudy = 0; // whiter than the sky round them
    for (int x = 0; x < W; ++x)
        for (int y = H / 2; y < H; ++y) {
            const Pixel p = at(x, y);
            cloudy += p.r > 200 && p.b > 220 && p.r > overhead + 60 ? 1 : 0;
        }
    EXPECT_GT(cloudy, 50);

    light->useNight();
    light->settings.sunDirection = {0, -0.34f, -0.94f}; // the moon ahead, 20 degrees up
    redraw();
    int stars = 0, dark = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const int b = brightness(at(x, y));
            stars += b > 150 ? 1 : 0;
            dark += b < 60 ? 1 : 0;
        }
    EXPECT_GT(dark, W * H * 8 / 10);
    EXPECT_GT(stars, 3);
    // The moon's disc at the centre of the view.
    EXPECT_GT(brightness(at(W / 2, H / 2)), 500);
}

TEST_F(OffscreenFixture, SteadyFramesAllocateNothing) {
    draw([&](Scene& s) {
        buildGround(s);
        applyNightLook(s);
        for (int i = 0; i < 6; ++i) {
            GameObject& car = s.createObject("Car" + std::to_string(i));
            car.transform.setLocalPosition({-5.0f + 2.0f * float(i), 0.7f, float(i % 2)});
            car.transform.setLocalScale({1.8f, 1.4f, 4});
            auto& r = car.addComponent<MeshRenderer>();
            r.mesh = "car";
            r.material().color = {1, 0.5f * float(i % 3), 0, i == 2 ? 0.5f : 1.0f};
            r.material().clearcoat = 1;
        }
        addStreetLamp(s, nullptr, {3, 0, 3});
        GameObject& text = s.createObject("Speed", &addCanvas(s));
        text.addComponent<RectTransform>().stretchToParent();
        text.addComponent<Text>().text = "42 km/h";
    });
    for (int i = 0; i < 3; ++i)
        redraw();
    test::AllocationWindow window;
    for (int i = 0; i < 5; ++i)
        backend->drawFrame(*engine.activeScene(), engine.persistentObjects());
    window.stop();
    EXPECT_EQ(window.count(), 0) << test::allocationStacks();
    EXPECT_GT(backend->lastFrame().meshesDrawn, 6);
}

} // namespace
