/*
 * Turns the current screen size into pixels per canvas unit, recomputed on each call rather than
 * stored.
 */
#include "ui/canvas.h"

#include "ui/layout.h"

#include <cmath>

namespace kb {

KB_REGISTER(Canvas, KB_FIELD(matchWidthOrHeight), KB_FIELD(sortingOrder))

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    // Negating the whole test makes NaN sizes return 1 too.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
    const float m = clamp01(match);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Twice the reference width at half its height gives logs 1 and -1, so match 0.5 returns 1.
    return std::exp2(lerp(logWidth, logHeight, m));
}

float Canvas::scaleFactor() const {
    return scaleFor(screenSize(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::screenSize() const {
    return ui_detail::screenSize(engine());
}

} // namespace kb
