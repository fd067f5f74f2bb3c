#pragma once
// A small engine with a UiSystem published as a service, and builders for fixture
// canvases, so each test states only the widgets its rule needs.

#include "core/core.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace kb::test {

struct UiFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    UiSystem ui{engine};

    UiFixture() { engine.setService<UiSystem>(&ui); }

    void load(SceneBuilder build) {
        engine.registerScene("Fixture", std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("Fixture"));
    }
    GameObject* at(std::string_view path) const { return engine.find(path); }
    template <class T>
    T* component(std::string_view path) const {
        GameObject* o = engine.find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    std::string hitPath(Vec2 p) {
        GameObject* o = ui.hitTest(p);
        return o ? o->path() : "none";
    }
};

inline GameObject& addCanvas(Scene& s, std::string name, int sortingOrder = 0,
                             GameObject* parent = nullptr) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

// A box pinned at the parent's centre, offset by `position` (canvas units).
inline RectTransform& addBox(Scene& s, GameObject& parent, std::string name, Vec2 position,
                             Vec2 size) {
    GameObject& o = s.createObject(std::move(name), &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

inline RectTransform& addStretch(Scene& s, GameObject& parent, std::string name) {
    GameObject& o = s.createObject(std::move(name), &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.stretchToParent();
    return rt;
}

inline Image& addImage(Scene& s, GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    return addBox(s, parent, std::move(name), position, size).gameObject().addComponent<Image>();
}

inline Button& addButton(Scene& s, GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject& o = addBox(s, parent, std::move(name), position, size).gameObject();
    o.addComponent<Image>();
    return o.addComponent<Button>();
}

// Screen point of a canvas-unit offset from the centre of a 1920 x 1080 screen at scale 1.
constexpr Vec2 fromCentre(float x, float y) {
    return {960 + x, 540 + y};
}

// Records what a pointer handler was told.
class PadRecorder : public Behaviour, public PointerHandler {
public:
    bool held = false;
    int downs = 0, ups = 0, drags = 0;
    Vec2 dragged{0, 0}; // sum of drag deltas
    PointerEvent last;

    void onPointerDown(const PointerEvent& e) override {
        held = true;
        ++downs;
        last = e;
    }
    void onPointerUp(const PointerEvent& e) override {
        held = false;
        ++ups;
        last = e;
    }
    void onDrag(const PointerEvent& e) override {
        ++drags;
        dragged += e.delta;
        last = e;
    }
};

inline void expectRect(const Rect& got, const Rect& want, const char* what) {
    constexpr float eps = 0.01f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.width, want.width, eps) << what;
    EXPECT_NEAR(got.height, want.height, eps) << what;
}

} // namespace kb::test
