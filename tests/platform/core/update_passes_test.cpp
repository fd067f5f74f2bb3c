// The update passes call exactly the behaviours that a walk of the tree would find active
// and enabled, in the walk's order, however the tree changed since the last frame: objects
// switched off and on, moved, made and destroyed, behaviours enabled, added and
// destroyed. An override is called wherever it is declared (a base class, a private one).

#include "core/core.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace kb;

namespace {

// One bit each, so a class states its callbacks as one mask: AllThree passes 1 | 2 | 4 = 7, and
// expected() tests the bits one at a time.
enum Pass : unsigned { Fixed = 1, Update = 2, Late = 4 };

// Ids in the order of the calls. The vectors are compared whole, so a call out of order or made
// twice fails just as a missing one does.
struct Calls {
    std::vector<int> fixed, update, late;
    void clear() { fixed.clear(), update.clear(), late.clear(); }
};

// The mask is written by hand in each subclass and must match what that class overrides:
// expected() relies on it alone, so a mismatch looks like an engine error.
struct Tracked : Behaviour {
    Tracked(Calls& c, int i, unsigned p) : calls(&c), id(i), passes(p) {}
    Calls* calls;
    int id;
    unsigned passes; // the callbacks its class overrides
};
struct AllThree : Tracked {
    AllThree(Calls& c, int i) : Tracked(c, i, Fixed | Update | Late) {}
    void fixedUpdate() override { calls->fixed.push_back(id); }
    void update() override { calls->update.push_back(id); }
    void lateUpdate() override { calls->late.push_back(id); }
};
struct LateOnly : Tracked {
    LateOnly(Calls& c, int i) : Tracked(c, i, Late) {}
    void lateUpdate() override { calls->late.push_back(id); }
};
// Its update can't be named from outside the class, yet a virtual call through Behaviour still
// reaches it.
class PrivateUpdate : public Tracked {
public:
    PrivateUpdate(Calls& c, int i) : Tracked(c, i, Update) {}

private:
    void update() override { calls->update.push_back(id); }
};
struct FixedFromBase : Tracked {
    FixedFromBase(Calls& c, int i) : Tracked(c, i, Fixed) {}
    void fixedUpdate() override { calls->fixed.push_back(id); }
};
// Overrides nothing itself; its mask and its fixedUpdate both come from the base.
struct InheritsFixed : FixedFromBase {
    using FixedFromBase::FixedFromBase;
};

// Holds the engine next to a plain model of it: change() alters the tree, expected() works out the
// calls from a fresh walk, and the behaviours write the real calls to `calls`.
struct World {
    // Declared before the engine, so it is destroyed after it: the behaviours keep a pointer to
    // it.
    Calls calls;
    Engine engine;
    // A fixed seed, so a failing frame number comes up again on the next run.
    std::mt19937 random{20};
    int nextId = 0;

    // Gives 0 to n - 1; n must be at least 1, hence the empty checks before a behaviour is picked.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void addTracked(GameObject& o) {
        switch (pick(5)) {
        case 0:
            o.addComponent<AllThree>(calls, nextId++);
            break;
        case 1:
            o.addComponent<LateOnly>(calls, nextId++);
            break;
        case 2:
            o.addComponent<PrivateUpdate>(calls, nextId++);
            break;
        case 3:
            o.addComponent<InheritsFixed>(calls, nextId++);
            break;
        default:
            // One in four of these starts disabled.
            o.addComponent<AllThree>(calls, nextId++).setEnabled(pick(4) != 0);
        }
    }
    GameObject& make(Scene& s, GameObject* parent) {
        GameObject& o = s.createObject("O" + std::to_string(nextId), parent);
        // Zero to two behaviours, so some objects have none.
        for (int n = pick(3); n-- > 0;)
            addTracked(o);
        return o;
    }

    // A parent comes before its children, and siblings keep their order; this is the order the
    // passes are held to.
    static void walk(GameObject& o, std::vector<GameObject*>& out) {
        out.push_back(&o);
        for (GameObject* c : o.children())
            walk(*c, out);
    }
    std::vector<GameObject*> objects() const {
        std::vector<GameObject*> out;
        for (GameObject* r : engine.activeScene()->roots())
            walk(*r, out);
        return out;
    }
    // What each pass should call, from a walk of the tree.
    Calls expected() const {
        Calls e;
        for (GameObject* o : objects())
            for (auto& b : o->behaviours()) {
                auto* t = dynamic_cast<Tracked*>(b.get());
                if (!t || !t->isActiveAndEnabled()) continue;
                if (t->passes & Fixed) e.fixed.push_back(t->id);
                if (t->passes & Update) e.update.push_back(t->id);
                if (t->passes & Late) e.late.push_back(t->id);
            }
        return e;
    }

    // One random change of the tree.
    void change() {
        const std::vector<GameObject*> all = objects();
        GameObject& o = *all[std::size_t(pick(int(all.size())))];
        // Drawn independently, so it may be `o` itself or lie below it.
        GameObject& other = *all[std::size_t(pick(int(all.size())))];
        Scene& s = *engine.activeScene();
        switch (pick(8)) {
        // Two cases of eight, so switching objects on or off comes up twice as often as each other
        // change.
        case 0:
        case 1:
            o.setActive(!o.activeSelf());
            break;
        case 2:
            if (!o.behaviours().empty()) {
                Behaviour& b = *o.behaviours()[std::size_t(pick(int(o.behaviours().size())))];
                b.setEnabled(!b.enabled());
            }
            break;
        case 3:
            o.setParent(pick(3) == 0 ? nullptr : &other); // refused under its own descendant
            break;
        case 4: {
            GameObject* parent = pick(3) == 0 ? nullptr : &o;
            engine.instantiate(ObjectTemplate{"T",
                                              [&](Scene& sc, GameObject* p) -> GameObject& {
                                                  GameObject& root = make(sc, p);
                                                  make(sc, &root);
                                                  return root;
                                              }},
                               parent);
            break;
        }
        case 5:
            addTracked(o);
            break;
        case 6:
            // The object stays in the tree until the end of the frame, so expected() still counts
            // it for the coming passes.
            if (all.size() > 12) engine.destroy(o);
            break;
        default:
            if (!o.behaviours().empty()) engine.destroy(*o.behaviours().front());
        }
        // `all` was taken before this change, so the count leaves out anything just made.
        if (all.size() < 8) make(s, nullptr);
    }
};

TEST(UpdatePasses, FollowTheTreeThroughEveryKindOfChange) {
    LogCapture log;
    World w;
    w.engine.registerScene("S", [&](Scene& s) {
        // Four roots, each with three children that have one child each: 4 + 4 * 3 * 2 = 28
        // objects.
        for (int r = 0; r < 4; ++r) {
            GameObject& root = w.make(s, nullptr);
            for (int c = 0; c < 3; ++c)
                w.make(s, &w.make(s, &root));
        }
    });
    ASSERT_TRUE(w.engine.loadSceneNow("S"));
    for (int frame = 0; frame < 400; ++frame) {
        for (int n = 1 + w.pick(4); n-- > 0;)
            w.change();
        // Taken after the changes but before the frame runs, because the end of the frame removes
        // what was destroyed.
        const Calls expected = w.expected();
        w.calls.clear();
        // Two steps would record each fixed id twice, and none would leave that list empty.
        w.engine.runFrame(0.02f); // one physics step a frame
        ASSERT_EQ(w.calls.fixed, expected.fixed) << "frame " << frame;
        ASSERT_EQ(w.calls.update, expected.update) << "frame " << frame;
        ASSERT_EQ(w.calls.late, expected.late) << "frame " << frame;
    }
    // Ids are never reused, so this counts behaviours ever made, not those still alive.
    EXPECT_GT(w.nextId, 300); // the tree really kept changing
}

} // namespace
