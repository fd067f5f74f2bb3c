// The traffic picture's uniform grid (see traffic_grid.h).

#include "vehicle/traffic_grid.h"

#include <cmath>

namespace kb {

void TrafficGrid::build(std::span<const TrafficBox> boxes) {
    // Room for the largest grid and for twice the boxes seen, taken at the first build (the
    // scene's start), so that traffic and people coming and going rebuild it in place.
    const std::size_t maxCells = std::size_t(kMaxCellsPerSide) * std::size_t(kMaxCellsPerSide);
    if (start_.capacity() < maxCells + 1) {
        start_.reserve(maxCells + 1);
        cursor_.reserve(maxCells);
    }
    if (centres_.capacity() < boxes.size()) {
        const std::size_t room = std::max<std::size_t>(2 * boxes.size(), 256);
        centres_.reserve(room);
        bounds_.reserve(room);
        cellOf_.reserve(room);
        order_.reserve(room);
    }
    centres_.clear();
    bounds_.clear();
    reach_ = 0;
    stretch_ = 1;
    usable_ = true;
    Vec2 lo{0, 0}, hi{0, 0};
    bool any = false;
    for (const TrafficBox& b : boxes) {
        centres_.push_back(b.centre);
        // p inside b grown by g: p - centre = (a f + c r) / |f|^2 with |a| <= halfLength + g,
        // |c| <= halfWidth + g, r the heading turned a right angle.
        const float l2 = b.forward.lengthSquared();
        const float ax = std::fabs(b.forward.x) / l2, ay = std::fabs(b.forward.y) / l2;
        bounds_.push_back(
            {{b.halfLength * ax + b.halfWidth * ay, b.halfLength * ay + b.halfWidth * ax},
             ax + ay});
        const float heading = b.forward.length();
        const float reach = (b.halfLength + b.halfWidth) / heading;
        if (!(heading > 1e-6f) || !std::isfinite(reach) || !std::isfinite(b.centre.x) ||
            !std::isfinite(b.centre.y)) {
            usable_ = false;
            continue;
        }
        reach_ = std::max(reach_, reach);
        stretch_ = std::max(stretch_, 1 / heading);
        if (!any) lo = hi = b.centre;
        lo = {std::min(lo.x, b.centre.x), std::min(lo.y, b.centre.y)};
        hi = {std::max(hi.x, b.centre.x), std::max(hi.y, b.centre.y)};
        any = true;
    }
    // Cells of at least kCellMetres, larger in a town too wide for kMaxCellsPerSide of them.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const float cell = std::max(kCellMetres, extent / float(kMaxCellsPerSide - 1));
    origin_ = lo;
    inverse_ = 1 / cell;
    nx_ = int((hi.x - lo.x) * inverse_) + 1;
    ny_ = int((hi.y - lo.y) * inverse_) + 1;
    nx_ = std::clamp(nx_, 1, kMaxCellsPerSide);
    ny_ = std::clamp(ny_, 1, kMaxCellsPerSide);

    // Counting sort: how many per cell, where each cell starts, then the indices.
    const std::size_t cells = std::size_t(nx_ * ny_);
    start_.assign(cells + 1, 0);
    cellOf_.resize(centres_.size());
    for (std::size_t i = 0; i < centres_.size(); ++i) {
        const Vec2 c = centres_[i];
        const bool finite = std::isfinite(c.x) && std::isfinite(c.y);
        const int cellIndex = finite ? cellY(c.y) * nx_ + cellX(c.x) : 0;
        cellOf_[i] = cellIndex;
        ++start_[std::size_t(cellIndex) + 1];
    }
    for (std::size_t k = 1; k <= cells; ++k)
        start_[k] += start_[k - 1];
    order_.resize(centres_.size());
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < centres_.size(); ++i)
        order_[std::size_t(cursor_[std::size_t(cellOf_[i])]++)] = int(i);
}

} // namespace kb
