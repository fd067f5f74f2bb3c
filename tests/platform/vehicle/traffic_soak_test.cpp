// A minute of busy traffic in a small town: thirty cars through nine junctions. No two
// cars' bodies ever overlap, and no car stands for long (there is nothing in this town
// that stops a car for good: no halt volume, no player, no pedestrian).

#include "traffic_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

TEST_F(TrafficFixture, ThirtyCarsForAMinuteNeverOverlapAndNoneStaysStuck) {
    TrafficSpawner* sp = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 30);
        sp->seed = 11;
        addGrid(sp->network);
    });
    ASSERT_EQ(sp->drivingCount(), 30);
    const auto& cars = sp->cars();
    std::vector<float> travelled(cars.size(), 0), longestStop(cars.size(), 0);
    std::vector<Vec3> last;
    for (const auto& c : cars)
        last.push_back(c->transform().position());
    int overlaps = 0;
    for (int i = 0; i < 60 * 50; ++i) {
        step();
        for (std::size_t a = 0; a < cars.size(); ++a) {
            const Vec3 p = cars[a]->transform().position();
            travelled[a] += distance(p, last[a]);
            last[a] = p;
            longestStop[a] = std::max(longestStop[a], cars[a]->stoppedSeconds());
            const TrafficBox box = cars[a]->footprint();
            for (std::size_t b = a + 1; b < cars.size(); ++b)
                if (box.overlaps(cars[b]->footprint(), 0.05f)) {
                    if (++overlaps <= 3)
                        ADD_FAILURE() << cars[a]->gameObject().name << " overlaps "
                                      << cars[b]->gameObject().name << " at step " << i;
                }
        }
    }
    EXPECT_EQ(overlaps, 0);
    for (std::size_t a = 0; a < cars.size(); ++a) {
        EXPECT_LT(longestStop[a], 30.0f) << cars[a]->gameObject().name;
        EXPECT_GT(travelled[a], 50.0f) << cars[a]->gameObject().name; // a block at least
    }
}

} // namespace
