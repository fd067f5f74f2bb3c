// Materials and their keywords, mesh renderers' materials, cameras' draw order, the
// null backend and the render system's place in the frame loop.

#include "core/core.h"
#include "render/render.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

// Enabling and disabling are both idempotent, and the list holds a keyword once however often it
// is enabled.
TEST(Material, KeywordsRoundTripAndStayUnique) {
    Material m("Lamp");
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
    m.enableKeyword("_EMISSION");
    m.enableKeyword("_EMISSION");
    m.enableKeyword("_NORMALMAP");
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.isKeywordEnabled("_emission")); // names are case-sensitive
    // This order is both the order of enabling and alphabetical, so the check does not tell which
    // of the two the list follows.
    EXPECT_EQ(m.enabledKeywords(), (std::vector<std::string>{"_EMISSION", "_NORMALMAP"}));

    // Three cases in turn: a keyword that is on, one already off and one that was never enabled.
    // None of them may disturb _NORMALMAP.
    m.disableKeyword("_EMISSION");
    m.disableKeyword("_EMISSION"); // already off: no change
    m.disableKeyword("_DETAIL");
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(m.isKeywordEnabled("_NORMALMAP"));

    // An empty name is refused with a log message, so the count stays at 1 for the remaining
    // _NORMALMAP.
    LogCapture log;
    m.enableKeyword("");
    EXPECT_EQ(m.enabledKeywords().size(), 1u);
    EXPECT_TRUE(log.contains("empty shader keyword"));
}

// Declaration order matters: the log capture is built first and destroyed last, so it spans the
// engine's whole life. A RenderSystem made inside a test body is gone before either the engine or
// the backend.
struct RenderFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    NullRenderBackend backend;
};

TEST_F(RenderFixture, MaterialIsCreatedOnceAndEachRendererOwnsItsCopies) {
    engine.registerScene("Cars", [](Scene& s) {
        s.createObject("Plain").addComponent<MeshRenderer>();
        auto& lamp = s.createObject("Lamp").addComponent<MeshRenderer>();
        lamp.materials = {Material("Housing"), Material("Glow", Color::green())};
    });
    ASSERT_TRUE(engine.loadSceneNow("Cars"));
    auto& plain = *engine.find("Plain")->getComponent<MeshRenderer>();
    auto& lamp = *engine.find("Lamp")->getComponent<MeshRenderer>();

    // The renderer was given no materials, so material() has to add the default one to the list
    // itself. The reference is not used after the list is assigned below, since that replaces its
    // contents.
    Material& made = plain.material();
    EXPECT_EQ(plain.materials.size(), 1u);
    EXPECT_EQ(made.name, "Default");
    EXPECT_EQ(made.color, Color::white());
    made.color = Color::red();
    EXPECT_EQ(&plain.material(), &made); // the same one, not a second
    EXPECT_EQ(plain.materials.size(), 1u);
    EXPECT_EQ(lamp.material().name, "Housing"); // an existing first material is kept

    // Copying a renderer's materials to another gives that renderer its own copies.
    plain.materials = lamp.materials;
    plain.materialAt(1)->enableKeyword("_EMISSION");
    EXPECT_FALSE(lamp.materialAt(1)->isKeywordEnabled("_EMISSION"));

    // An index past either end gives null rather than the nearest material; valid indices here are
    // 0 and 1.
    EXPECT_EQ(lamp.materialAt(2), nullptr);
    EXPECT_EQ(lamp.materialAt(-1), nullptr);
    EXPECT_TRUE(log.contains("'Lamp': no material 2 (it has 2)"));
}

TEST_F(RenderFixture, NullBackendRefusesScreenshotsWithAReason) {
    std::string error;
    EXPECT_FALSE(backend.screenshot("/tmp/never-written.png", error));
    EXPECT_EQ(error, "screenshots need the windowed edition or --render");
    EXPECT_FALSE(backend.canDraw());
}

TEST_F(RenderFixture, SystemDrawsOnceAFrameWhileASceneIsLoadedAndStopsWhenGone) {
    {
        // Construction publishes the backend as an engine service and joins the frame loop; the
        // end of this block undoes both. The backend belongs to the fixture, so its frame count
        // can still be read afterwards.
        RenderSystem rendering(engine, backend);
        EXPECT_EQ(engine.service<RenderBackend>(), &backend);
        engine.runFrame(1.0f / 60); // no scene yet: nothing to draw
        EXPECT_EQ(backend.framesDrawn(), 0);
        engine.registerScene("Empty", [](Scene&) {});
        engine.loadSceneNow("Empty");
        for (int i = 0; i < 3; ++i)
            engine.runFrame(1.0f / 60);
        EXPECT_EQ(backend.framesDrawn(), 3);
    }
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(backend.framesDrawn(), 3);
    EXPECT_EQ(engine.service<RenderBackend>(), nullptr);
}

TEST_F(RenderFixture, CamerasDrawByDepthAndOnlyWhenActiveAndEnabled) {
    engine.registerScene("Views", [](Scene& s) {
        s.createObject("Driving").addComponent<Camera>().depth = 1;
        s.createObject("Garage").addComponent<Camera>().depth = -1;
        s.createObject("Off").addComponent<Camera>().setEnabled(false);
        // Only the parent is deactivated, which shows that a camera is also left out because of an
        // inactive ancestor.
        GameObject& hidden = s.createObject("Hidden");
        s.createObject("Child", &hidden).addComponent<Camera>();
        hidden.setActive(false);
        s.createObject("Overlay").addComponent<Camera>().depth = 1; // ties keep tree order
    });
    ASSERT_TRUE(engine.loadSceneNow("Views"));
    engine.createPersistentObject("AdCamera").addComponent<Camera>().depth = 5;
    std::vector<std::string> names;
    for (const Camera* c : Camera::drawOrder(engine))
        names.push_back(c->gameObject().name);
    // Depths run -1, 1, 1, 5. The persistent object's camera is sorted together with the scene's.
    EXPECT_EQ(names, (std::vector<std::string>{"Garage", "Driving", "Overlay", "AdCamera"}));

    // Only the enabled flag of this camera was changed, so its lens fields still hold their
    // defaults.
    const Camera& fresh = *engine.find("Off")->getComponent<Camera>();
    EXPECT_EQ(fresh.fieldOfView, 60);
    EXPECT_LT(fresh.nearClip, fresh.farClip);
}

} // namespace
