/*
 * Computes boxes as a chain of frames, each a layout box plus a per-axis map to pixels, with a
 * child's frame derived from its parent's. frameOf recurses up to the screen and applies
 * childFrame on the way back, so one object and a whole-tree walk share the same arithmetic.
 */
#include "ui/layout.h"

#include "core/engine.h"
#include "ui/canvas.h"
#include "ui/ui_system.h"

#include <cmath>

namespace kb::ui_detail {

Rect Frame::toScreen(const Rect& r) const {
    float x0 = offset.x + scale.x * r.x;
    float x1 = offset.x + scale.x * (r.x + r.width);
    float y0 = offset.y + scale.y * r.y;
    float y1 = offset.y + scale.y * (r.y + r.height);
    // A negative scale mirrors the box; keep width and height positive.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 screenSize(const Engine& engine) {
    if (const UiSystem* ui = engine.service<UiSystem>()) return ui->screenSize();
    return {1920, 1080};
}

Frame screenFrame(const Engine& engine) {
    const Vec2 s = screenSize(engine);
    return Frame{Rect{0, 0, s.x, s.y}, {0, 0}, {1, 1}, false};
}

Frame canvasFrame(const Canvas& canvas) {
    const Vec2 s = canvas.screenSize();
    const float k = canvas.scaleFactor();
    // A screen 1920 pixels wide at factor 1.5 gives a layout 1280 units wide, which the map scales
    // back to 1920.
    return Frame{Rect{0, 0, s.x / k, s.y / k}, {0, 0}, {k, k}, true};
}

Frame childFrame(const Frame& parent, const GameObject& child) {
    // Only the outermost canvas starts a new frame; a nested one is placed like an ordinary box.
    if (!parent.underCanvas)
        if (const Canvas* c = child.getComponent<Canvas>()) return canvasFrame(*c);
    const RectTransform* rt = child.getComponent<RectTransform>();
    if (!rt) return parent; // fills the parent's box

    const Rect& p = parent.layout;
    const Vec2 boxMin{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
    const Vec2 boxMax{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
    // In a parent at 0, 400 wide, anchors 0.25 and 0.75 with sizeDelta 20 give width 220; pivot
    // 0.5 and position 10 put it at 100..320.
    const Vec2 size = boxMax - boxMin + rt->sizeDelta;
    const Vec2 pivotAt{boxMin.x + (boxMax.x - boxMin.x) * rt->pivot.x + rt->anchoredPosition.x,
                       boxMin.y + (boxMax.y - boxMin.y) * rt->pivot.y + rt->anchoredPosition.y};

    Frame f = parent;
    f.layout =
        Rect{pivotAt.x - size.x * rt->pivot.x, pivotAt.y - size.y * rt->pivot.y, size.x, size.y};
    // The local scale works about the pivot: q -> pivot + s * (q - pivot), then the parent's map.
    const Vec3 s = child.transform.localScale();
    if (s.x != 1 || s.y != 1) {
        // The offset keeps the pivot on the same pixel: with parent offset 0 and scale 1, pivot
        // 100 and s 0.5 give offset 50, and 50 + 0.5 * 100 is 100.
        f.offset = {parent.offset.x + parent.scale.x * pivotAt.x * (1 - s.x),
                    parent.offset.y + parent.scale.y * pivotAt.y * (1 - s.y)};
        f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    }
    return f;
}

Frame frameOf(const GameObject& object) {
    const GameObject* parent = object.parent();
    return childFrame(parent ? frameOf(*parent) : screenFrame(object.engine()), object);
}

void setAxisAnchors(RectTransform& rt, SliderDirection d, float from, float to) {
    if (isReversed(d)) {
        // Held in f because the next line still needs the old from; 0..0.3 becomes 0.7..1.
        const float f = 1 - to;
        to = 1 - from;
        from = f;
    }
    float& lo = isVertical(d) ? rt.anchorMin.y : rt.anchorMin.x;
    float& hi = isVertical(d) ? rt.anchorMax.y : rt.anchorMax.x;
    lo = from;
    hi = to;
}

} // namespace kb::ui_detail
