/*
 * Walks the enabled canvases back to front, and uses that same walk to find what a point hits and
 * to list what to draw, so taps and picture agree on the order. A press is resolved once, to the
 * nearest object at or above the hit that has a button or handler, and is kept in a pointer slot;
 * moves and the release go to that object until the slot is freed. Handlers and listeners may
 * change the scene, so slots hold their targets as handles. Presses, taps and submits share one
 * focused input field and can end its edit.
 */
#include "ui/ui_system.h"

#include "core/engine.h"
#include "core/log.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/layout.h"
#include "ui/pointer_handler.h"
#include "ui/selectable.h"
#include "ui/text.h"

#include <algorithm>
#include <string>

namespace kb {

// [SECTION] Walk: every object under an enabled root canvas, in draw order, with its box
// and the canvas-group effect over it. Visitors only read; handlers run after the walk.

struct UiSystem::Node {
    const GameObject* object = nullptr;
    ui_detail::Frame frame;
    Rect rect;
    CanvasGroup::Effect group;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Selectable* selectable = nullptr;
    int sortingOrder = 0;
};

namespace {

// Fills the widget pointers and folds the object's own groups into the node. (A template
// only because Node is private to UiSystem.)
template <class NodeT>
void readBehaviours(const GameObject& o, NodeT& n) {
    for (const auto& b : o.behaviours()) {
        const Behaviour* p = b.get();
        // Folded into what came from the parent, so a group also affects the graphics on its own
        // object.
        if (const auto* g = dynamic_cast<const CanvasGroup*>(p)) n.group = g->applyTo(n.group);
        // The first behaviour of each kind wins even when it is disabled, so users of the node
        // must test enabled() themselves.
        if (!n.image) n.image = dynamic_cast<const Image*>(p);
        if (!n.text) n.text = dynamic_cast<const Text*>(p);
        if (!n.selectable) n.selectable = dynamic_cast<const Selectable*>(p);
    }
}

bool isRaycastTarget(const Image* image, const Text* text) {
    return (image && image->enabled() && image->raycastTarget) ||
           (text && text->enabled() && text->raycastTarget);
}

// Calls f(handler) for each live pointer handler on the object. Re-reads the object each
// time round: a handler may add behaviours, or (a scene loaded at once) end the object.
template <class F>
void forEachHandler(const Handle<GameObject>& object, F&& f) {
    for (std::size_t i = 0;; ++i) {
        GameObject* o = object.get();
        // The size is read again each round, so a handler appended by a call is reached in the
        // same pass.
        if (!o || i >= o->behaviours().size()) return;
        Behaviour* b = o->behaviours()[i].get();
        if (b->destroyed() || !b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(b)) f(*h);
    }
}

bool hasHandler(const GameObject& o) {
    for (const auto& b : o.behaviours())
        if (!b->destroyed() && b->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(b.get()))
            return true;
    return false;
}

Button* enabledButton(const GameObject& o) {
    Button* b = o.getComponent<Button>();
    // Leaves out interactable on purpose of the press rule: a locked button still takes the press
    // instead of passing it to a parent, and release decides whether it clicks.
    return b && b->enabled() && !b->destroyed() ? b : nullptr;
}

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // Starting capacities, not limits; both lists can grow.
    canvases_.reserve(8);
    drawItems_.reserve(64);
}

UiSystem::~UiSystem() {
    // Widgets torn down after this (the scene unloading) must not reach a dead system.
    if (engine_.service<UiSystem>() == this) engine_.setService<UiSystem>(nullptr);
}

void UiSystem::collectCanvases(GameObject& object) {
    // An inactive object cuts off its whole subtree, including canvases further down.
    if (!object.activeInHierarchy() || object.destroyed()) return;
    if (Canvas* c = object.getComponent<Canvas>()) {
        // Nested canvases are drawn as part of this one; a disabled canvas hides its tree.
        if (c->enabled()) canvases_.push_back({c, int(canvases_.size())});
        return;
    }
    for (GameObject* child : object.children())
        collectCanvases(*child);
}

template <class Visit>
void UiSystem::walkChildren(const GameObject& object, const Node& parent, Visit& visit) {
    // A parent is visited before its children and earlier siblings before later ones, so whatever
    // comes later lies on top.
    for (const GameObject* child : object.children()) {
        if (!child->activeInHierarchy() || child->destroyed()) continue;
        Node n;
        n.object = child;
        n.frame = ui_detail::childFrame(parent.frame, *child);
        n.rect = n.frame.toScreen(n.frame.layout);
        // Copied for each child before its own groups are folded in, so a group on one sibling
        // does not reach the next.
        n.group = parent.group;
        n.sortingOrder = parent.sortingOrder;
        readBehaviours(*child, n);
        visit(n);
        walkChildren(*child, n, visit);
    }
}

template <class Visit>
void UiSystem::walk(Visit&& visit) {
    // The list is a member shared by all walks, so a visitor must not start another walk.
    canvases_.clear();
    if (Scene* scene = engine_.activeScene())
        for (GameObject* root : scene->roots())
            collectCanvases(*root);
    for (GameObject* root : engine_.persistentObjects())
        collectCanvases(*root);
    // std::sort is not stable, so treeOrder settles equal sorting orders. Scene roots are
    // collected before persistent ones, which therefore draw on top in a tie.
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.treeOrder < b.treeOrder;
    });
    for (const CanvasEntry& e : canvases_) {
        const GameObject& o = e.canvas->gameObject();
        Node n;
        n.object = &o;
        n.frame = ui_detail::canvasFrame(*e.canvas);
        n.rect = n.frame.toScreen(n.frame.layout);
        // Groups above the canvas lie outside the walk, so their effect is gathered here;
        // readBehaviours then adds those on the canvas object itself.
        if (o.parent()) n.group = CanvasGroup::effectOn(*o.parent());
        n.sortingOrder = e.canvas->sortingOrder;
        readBehaviours(o, n);
        visit(n);
        walkChildren(o, n, visit);
    }
}

// [SECTION] Screen

void UiSystem::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("UiSystem.setScreenSize: " + std::to_string(width) + " x " +
                   std::to_string(height) + " is not a screen size; it stays " +
                   std::to_string(int(screen_.x)) + " x " + std::to_string(int(screen_.y)));
        return;
    }
    screen_ = {float(width), float(height)};
}

// [SECTION] Hits

GameObject* UiSystem::hitTest(Vec2 screenPoint) {
    const GameObject* hit = nullptr;
    // Draw order is back to front, so the last hit is the topmost.
    walk([&](const Node& n) {
        // Alpha plays no part: a fully faded graphic still takes hits unless its group turns
        // blocksRaycasts off.
        if (n.group.blocksRaycasts && isRaycastTarget(n.image, n.text) &&
            n.rect.contains(screenPoint))
            hit = n.object;
    });
    return const_cast<GameObject*>(hit);
}

GameObject* UiSystem::pressTargetAt(Vec2 screenPoint) {
    return targetFor(hitTest(screenPoint));
}

// The object that takes a press on `hit`: the nearest one, from `hit` up, with an
// enabled Button or pointer handler (a button's icon or label passes the press on).
GameObject* UiSystem::targetFor(GameObject* hit) const {
    // Only parents of the topmost hit are tried. A raycast target with no button or handler above
    // it swallows the press rather than letting it through to what lies behind.
    for (GameObject* o = hit; o; o = o->parent())
        if (enabledButton(*o) || hasHandler(*o)) return o;
    return nullptr;
}

// [SECTION] Pointers

UiSystem::Pointer* UiSystem::findPointer(int pointerId) {
    // A freed slot keeps its old id, so the id alone does not show that a pointer is held.
    for (Pointer& p : pointers_)
        if (p.down && p.id == pointerId) return &p;
    return nullptr;
}

void UiSystem::pointerDown(int pointerId, Vec2 screenPoint) {
    if (Pointer* held = findPointer(pointerId)) {
        Log::warning("UiSystem: pointer " + std::to_string(pointerId) +
                     " went down again without coming up; its first press is released");
        // Handlers get their onPointerUp and can drop held state, but no click fires.
        release(*held, held->lastPosition, false);
    }
    Pointer* p = nullptr;
    // Searched after the release above, so the slot it freed can be taken again.
    for (Pointer& slot : pointers_)
        if (!slot.down) {
            p = &slot;
            break;
        }
    if (!p) {
        Log::warning("UiSystem: more than " + std::to_string(pointers_.size()) +
                     " pointers down at once; pointer " + std::to_string(pointerId) +
                     " is ignored");
        return;
    }
    GameObject* target = targetFor(hitTest(screenPoint));
    // A press anywhere but the field being edited ends the edit.
    if (InputField* f = focusedInput(); f && &f->gameObject() != target) focus(nullptr);

    p->id = pointerId;
    p->down = true;
    p->target = target;
    p->pressPosition = screenPoint;
    p->lastPosition = screenPoint;
    // A press on nothing still holds its slot: the pointer's later moves and release find it and
    // reach no handler.
    if (!target) return;
    const PointerEvent e{pointerId, screenPoint, {0, 0}, screenPoint};
    forEachHandler(p->target, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void UiSystem::pointerMove(int pointerId, Vec2 screenPoint) {
    Pointer* p = findPointer(pointerId);
    if (!p) return; // a hovering mouse
    const Vec2 delta = screenPoint - p->lastPosition;
    p->lastPosition = screenPoint;
    // A report of the same position sends no drag.
    if (delta == Vec2{0, 0}) return;
    const PointerEvent e{pointerId, screenPoint, delta, p->pressPosition};
    const Handle<GameObject> target = p->target; // the slot may be reused by a handler
    forEachHandler(target, [&](PointerHandler& h) { h.onDrag(e); });
}

void UiSystem::pointerUp(int pointerId, Vec2 screenPoint) {
    // An id without a slot, such as a pointer turned away when all were taken, is ignored.
    if (Pointer* p = findPointer(pointerId)) release(*p, screenPoint, true);
}

void UiSystem::release(Pointer& p, Vec2 screenPoint, bool allowClick) {
    const Handle<GameObject> target = p.target;
    // Built before the slot is freed, because it reads the slot's id and positions.
    const PointerEvent e{p.id, screenPoint, screenPoint - p.lastPosition, p.pressPosition};
    // Free the slot first: a handler may press again.
    p.down = false;
    p.target.reset();
    if (!target) return;
    forEachHandler(target, [&](PointerHandler& h) { h.onPointerUp(e); });
    if (!allowClick) return;
    // Read again through the handle, since an onPointerUp handler may have ended the object.
    GameObject* o = target.get();
    if (!o) return;
    Button* button = enabledButton(*o);
    // Tested at the release, so a button locked while it was held does not click.
    if (!button || !button->isInteractable()) return;
    // Compares resolved targets rather than raw hits: a press on a button's icon that comes up on
    // its label still clicks.
    if (targetFor(hitTest(screenPoint)) != o) return; // released off the button
    button->onClick.invoke();
}

void UiSystem::cancelPointers() {
    // Released where they last were, so handlers see an up with zero delta and no button clicks.
    for (Pointer& p : pointers_)
        if (p.down) release(p, p.lastPosition, false);
}

void UiSystem::tap(Vec2 screenPoint) {
    // Takes the same route as a finger, so a covered button is not clicked; the press goes to
    // whatever lies on top.
    pointerDown(kAutomationPointer, screenPoint);
    pointerUp(kAutomationPointer, screenPoint);
}

bool UiSystem::isPressed(const GameObject& object) const {
    // Only the resolved target counts as pressed, not the icon or label that was hit.
    for (const Pointer& p : pointers_)
        if (p.down && p.target.get() == &object) return true;
    return false;
}

// [SECTION] Automation

TapResult UiSystem::reach(GameObject& object, Vec2& at) {
    // State checks come before the geometry, so a locked widget that is also off screen reports
    // the lock. `at` is written only on success.
    if (object.destroyed() || !object.activeInHierarchy())
        return {TapStatus::NotActive, false, "not active"};
    // Written as a negated test so that a NaN alpha also counts as hidden.
    if (!(CanvasGroup::effectOn(object).alpha > 0))
        return {TapStatus::Hidden, false, "hidden by a canvas group"};
    auto locked = [](const GameObject& o) {
        const Selectable* s = o.getComponent<Selectable>();
        return s && !s->isInteractable();
    };
    if (locked(object)) return {TapStatus::NotInteractable, false, "not interactable"};
    GameObject* target = targetFor(&object);
    if (!target) return {TapStatus::NoHandler, false, "no button or pointer handler"};
    // The object may be a plain label inside a locked button, so the widget that would take its
    // press is tested as well.
    if (locked(*target)) return {TapStatus::NotInteractable, false, "not interactable"};
    const ui_detail::Frame f = ui_detail::frameOf(object);
    if (!f.underCanvas) return {TapStatus::OffScreen, false, "off screen (under no canvas)"};
    const Vec2 centre = f.toScreen(f.layout).center();
    // Only the centre must be on screen; a box that hangs over the edge still passes.
    if (!Rect{0, 0, screen_.x, screen_.y}.contains(centre))
        return {TapStatus::OffScreen, false, "off screen"};
    GameObject* hit = hitTest(centre);
    if (!hit) return {TapStatus::NoHitArea, false, "nothing takes a press at its centre"};
    // A button's own icon on top resolves to the same target and does not cover it. Only a
    // different target does, and the result then carries the object that was hit.
    if (targetFor(hit) != target) return {TapStatus::Covered, false, "covered by", hit};
    at = centre;
    return {};
}

TapResult UiSystem::clickObject(GameObject& object) {
    Vec2 at;
    const TapResult r = reach(object, at);
    if (!r.ok) return r;
    // Hits the point that reach has just found to lead to the target.
    tap(at);
    return r;
}

// Calls the object directly with no hit test, so unlike clickObject it works on covered or
// off-screen widgets. Parents are not searched: a button's label gives NoHandler. When there is an
// enabled Button only its click fires, and pointer handlers on the same object are not called.
TapResult UiSystem::tapObject(GameObject& object) {
    if (object.destroyed() || !object.activeInHierarchy())
        return {TapStatus::NotActive, false, "not active"};
    if (!(CanvasGroup::effectOn(object).alpha > 0))
        return {TapStatus::Hidden, false, "hidden by a canvas group"};
    if (const Selectable* s = object.getComponent<Selectable>(); s && !s->isInteractable())
        return {TapStatus::NotInteractable, false, "not interactable"};

    // Ends another field's edit as a press elsewhere would; tapping the focused field itself keeps
    // its focus.
    if (InputField* f = focusedInput(); f && &f->gameObject() != &object) focus(nullptr);
    if (Button* button = enabledButton(object)) {
        button->onClick.invoke();
        return {};
    }
    if (!hasHandler(object)) return {TapStatus::NoHandler, false, "no button or pointer handler"};

    const ui_detail::Frame f = ui_detail::frameOf(object);
    const Vec2 at = f.toScreen(f.layout).center();
    const PointerEvent e{kAutomationPointer, at, {0, 0}, at};
    // Held by handle because onPointerDown may end the object; the second round then calls
    // nothing.
    const Handle<GameObject> target(&object);
    forEachHandler(target, [&](PointerHandler& h) { h.onPointerDown(e); });
    forEachHandler(target, [&](PointerHandler& h) { h.onPointerUp(e); });
    return {};
}

// [SECTION] Text input

InputField* UiSystem::focusedInput() const {
    // Relies on focus, which stores an InputField or null.
    return static_cast<InputField*>(focused_.get());
}

void UiSystem::focus(InputField* field) {
    InputField* previous = focusedInput();
    if (previous == field) return;
    // Switched before the listeners run, so onEndEdit code already sees the new focus, and asking
    // for that same focus again returns early instead of reporting the end twice.
    focused_ = field;
    if (previous) previous->onEndEdit.invoke(previous->text);
}

void UiSystem::typeText(std::string_view utf8) {
    // A field locked while focused keeps the focus but ignores the typing.
    if (InputField* f = focusedInput(); f && f->isInteractable()) f->appendText(utf8);
}

void UiSystem::deleteLastCharacter() {
    if (InputField* f = focusedInput(); f && f->isInteractable()) f->deleteLastCharacter();
}

void UiSystem::submitText() {
    // Submitting is simply losing the focus, so onEndEdit fires as it does for a press elsewhere,
    // and nothing happens when no field is focused.
    focus(nullptr);
}

// [SECTION] Drawing

const std::vector<DrawItem>& UiSystem::drawList() {
    // Callers get a reference to this member, so its contents last only until the next call.
    drawItems_.clear();
    walk([&](const Node& n) {
        Color tint{1, 1, 1, 1};
        if (const Selectable* s = n.selectable; s && s->enabled()) {
            // The walk has already combined the groups, so the parents need not be climbed again
            // for each widget. A disabled selectable skips this and leaves the tint white.
            if (!s->interactable || !n.group.interactable)
                tint = s->disabledColor;
            else if (isPressed(*n.object))
                tint = s->pressedColor;
            else
                tint = s->normalColor;
        }
        // The sign is dropped so that a mirrored y scale still gives a usable text size.
        const float pixelScale = std::abs(n.frame.scale.y);
        auto add = [&](const Image* image, const Text* text, Color own) {
            Color c = multiply(own, tint);
            // Colour alpha 0.8 with a tint of 0.5 under a group at 0.5 gives 0.2.
            c.a *= n.group.alpha;
            if (!(c.a > 0)) return;
            drawItems_.push_back({n.object, image, text, n.rect, c, pixelScale, n.sortingOrder});
        };
        // Image before text, so a label draws over the image on its own object.
        if (n.image && n.image->enabled()) add(n.image, nullptr, n.image->color);
        if (n.text && n.text->enabled()) add(nullptr, n.text, n.text->color);
    });
    return drawItems_;
}

} // namespace kb
