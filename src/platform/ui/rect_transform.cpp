/*
 * Resolves the box afresh through the parents on each call, so a changed anchor shows at once
 * without any invalidation.
 */
#include "ui/rect_transform.h"

#include "ui/layout.h"

namespace kb {

KB_REGISTER(RectTransform, KB_OP(stretchToParent))

Rect RectTransform::screenRect() const {
    const ui_detail::Frame f = ui_detail::frameOf(gameObject());
    return f.toScreen(f.layout);
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

} // namespace kb
