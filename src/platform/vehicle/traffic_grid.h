#pragma once
// A uniform grid over the footprints of one traffic picture, so that a car looking down its
// corridor visits only the footprints near it instead of every one in town. Rebuilt from
// the picture every physics step (a counting sort of the centres into square cells); after
// the first few steps it allocates nothing.
//
//   TrafficGrid grid;
//   grid.build(boxes);
//   grid.forEachCentreIn(lo, hi, [&](int i) { ... boxes[i] ... });
//
// A query visits every box whose centre lies in the rectangle [lo, hi] once, cell by cell:
// callers that need an order (the first of equals) must decide by the index themselves.

#include "vehicle/traffic_car.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kb {

class TrafficGrid {
public:
    static constexpr float kCellMetres = 8; // the smallest cell: a car and a half
    static constexpr int kMaxCellsPerSide = 64;

    void build(std::span<const TrafficBox> boxes);
    // How far from its centre a box reaches along either axis: the largest (halfLength +
    // halfWidth) / |forward| of the boxes; grown by g on every side, a box reaches up to
    // reach() + sqrt(2) g stretch() (stretch(): the largest 1 / |forward|).
    float reach() const { return reach_; }
    float stretch() const { return stretch_; }
    int size() const { return int(centres_.size()); }
    // False when a box has no finite centre or no heading to bound it by: search them all.
    bool usable() const { return usable_; }
    // Half the sides of the axis-aligned box that holds box i grown by `grow` metres on
    // every side, as TrafficBox::contains takes it (to rounding: callers add a little).
    Vec2 bounds(int i, float grow) const {
        const Bounds& b = bounds_[std::size_t(i)];
        return {b.half.x + grow * b.spread, b.half.y + grow * b.spread};
    }

    template <class F>
    void forEachCentreIn(Vec2 lo, Vec2 hi, F&& visit) const {
        if (centres_.empty() || !(lo.x <= hi.x) || !(lo.y <= hi.y)) return;
        const int x0 = cellX(lo.x), x1 = cellX(hi.x);
        const int y0 = cellY(lo.y), y1 = cellY(hi.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t cell = std::size_t(y * nx_ + x);
                for (int k = start_[cell]; k < start_[cell + 1]; ++k) {
                    const int i = order_[std::size_t(k)];
                    const Vec2 c = centres_[std::size_t(i)];
                    if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y) visit(i);
                }
            }
    }

private:
    // Cells clamp to the grid, so rectangles reaching past it (or far past it) are fine.
    int cellX(float x) const {
        return int(std::clamp((x - origin_.x) * inverse_, 0.0f, float(nx_ - 1)));
    }
    int cellY(float y) const {
        return int(std::clamp((y - origin_.y) * inverse_, 0.0f, float(ny_ - 1)));
    }

    Vec2 origin_;
    float inverse_ = 1 / kCellMetres; // cells per metre
    int nx_ = 1, ny_ = 1;
    float reach_ = 0;
    float stretch_ = 1;
    bool usable_ = true;
    struct Bounds {
        Vec2 half;        // of the box itself
        float spread = 0; // how much a metre of growth adds to each
    };
    std::vector<Vec2> centres_;
    std::vector<Bounds> bounds_;
    std::vector<int> start_;  // per cell, where its boxes begin in order_ (one more at the end)
    std::vector<int> order_;  // box indices, cell by cell
    std::vector<int> cellOf_; // scratch of build(): each box's cell
    std::vector<int> cursor_; // scratch of build(): the next free place of each cell
};

} // namespace kb
