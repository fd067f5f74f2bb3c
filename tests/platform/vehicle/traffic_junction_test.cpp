// Junction reservations at a crossroads: claims are served in the order the cars reached
// the line, a claim whose exit is full keeps out only cars for that exit, and a grant that
// a car cannot use goes back.

#include "traffic_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace kb;
using namespace kb::test;

namespace {

// Arms: 0 north, 1 east, 2 south, 3 west. Eastbound from the west arm crosses northbound
// from the south arm; each lane runs 60 m up to the line, 9 m from the centre.
struct Crossing : TrafficFixture {
    TrafficSpawner* sp = nullptr;
    Crossroads x;
    std::vector<TrafficCar*> cars;

    void build(const std::function<void(Scene&)>& more = {}) {
        load([&](Scene& s) {
            sp = &addSpawner(s);
            x = addCrossroads(sp->network, {0, 0, 0}, 9, 60, false);
            sp->network.link(x.in[3], x.out[1]);
            sp->network.link(x.in[2], x.out[0]);
            sp->network.link(x.in[0], x.out[1]); // a left turn into the eastbound exit
            if (more) more(s);
        });
    }
    TrafficCar& add(int lane, float s) {
        cars.push_back(&placeCar(*sp, lane, s));
        return *cars.back();
    }
    bool inJunction(const TrafficCar& c) const { return sp->network.lane(c.lane()).connector; }
    // Whether the car has driven onto the lane (cars leave town at the exits' ends and
    // come back in, so where a car is now says little).
    std::vector<std::vector<char>> reached;
    bool through(const TrafficCar& c, int out) const {
        const auto it = std::find(cars.begin(), cars.end(), &c);
        return it != cars.end() && reached[std::size_t(it - cars.begin())][std::size_t(out)];
    }
    // Steps, failing on any overlap of two cars; records the order cars enter the junction.
    std::vector<const TrafficCar*> entered;
    void run(float secondsToRun, const std::function<void()>& each = {}) {
        reached.resize(cars.size(), std::vector<char>(std::size_t(sp->network.laneCount()), 0));
        for (int i = 0; i < int(secondsToRun * 50); ++i) {
            step();
            if (each) each();
            for (std::size_t a = 0; a < cars.size(); ++a) {
                reached[a][std::size_t(cars[a]->lane())] = 1;
                if (inJunction(*cars[a]) &&
                    std::find(entered.begin(), entered.end(), cars[a]) == entered.end())
                    entered.push_back(cars[a]);
                for (std::size_t b = a + 1; b < cars.size(); ++b)
                    ASSERT_FALSE(cars[a]->footprint().overlaps(cars[b]->footprint(), 0))
                        << cars[a]->gameObject().name << " and " << cars[b]->gameObject().name;
            }
        }
    }
    int rank(const TrafficCar& c) const {
        const auto it = std::find(entered.begin(), entered.end(), &c);
        return it == entered.end() ? -1 : int(it - entered.begin());
    }
};

TEST_F(Crossing, AStreamFromOneArmDoesNotStarveACarWaitingAtTheCrossingArm) {
    build();
    TrafficCar& waiting = add(x.in[3], 50);
    for (float s : {55.0f, 45.0f, 35.0f, 25.0f, 15.0f, 5.0f})
        add(x.in[2], s);
    run(40);
    // Only the stream's first car was at the line before it.
    EXPECT_EQ(rank(waiting), 1);
    EXPECT_TRUE(through(waiting, x.out[1]));
}

TEST_F(Crossing, AClaimWhoseExitIsFullKeepsOutOnlyCarsForThatExitAndGoesFirstWhenThereIsRoom) {
    GameObject* halt = nullptr;
    build([&](Scene& s) { halt = &addHalt(s, {22, 0, -kLaneOffset}, {4, 4}); });
    // Two cars stand at a halt on the eastbound exit, the second just past the junction.
    add(x.out[1], 7);
    add(x.out[1], 1);
    TrafficCar& east = add(x.in[3], 50);
    // Reaches the line later, for the same exit; being short, it sees room there first.
    TrafficCar& left = add(x.in[0], 30);
    left.length = 3;
    std::vector<TrafficCar*> northbound;
    for (float s : {50.0f, 38.0f, 26.0f})
        northbound.push_back(&add(x.in[2], s));
    run(25);
    for (const TrafficCar* c : northbound) // the crossing traffic was not held up
        EXPECT_TRUE(through(*c, x.out[0])) << c->gameObject().name;
    EXPECT_EQ(east.lane(), x.in[3]);
    EXPECT_EQ(left.lane(), x.in[0]);
    EXPECT_GE(east.requestSince(), 0); // it claimed, but its exit had no room
    EXPECT_FALSE(east.requestReady());

    halt->setActive(false);
    run(30);
    ASSERT_GE(rank(east), 0);
    ASSERT_GE(rank(left), 0);
    EXPECT_LT(rank(east), rank(left)); // the older claim takes the room first
}

// What comes in front of a car that holds its connector but has not entered it.
enum class Blocker { Halt, Pedestrian };

class GrantBack : public Crossing, public ::testing::WithParamInterface<Blocker> {};

TEST_P(GrantBack, AGrantTheCarCannotUseGoesBackAndTheJunctionServesOthers) {
    GameObject* blocker = nullptr;
    build([&](Scene& s) {
        if (GetParam() == Blocker::Halt)
            blocker = &addHalt(s, {-11.5f, 0, -kLaneOffset}, {2, 4});
        else
            blocker = &buildPedestrian(s, nullptr, {{-11, 0, -kLaneOffset}});
        blocker->setActive(false);
    });
    TrafficCar& east = add(x.in[3], 52);
    step();
    const int connector = sp->network.lane(x.in[3]).next.front();
    ASSERT_EQ(east.heldConnector(), connector); // the junction was free

    blocker->setActive(true);
    TrafficCar& north = add(x.in[2], 45);
    bool gaveBack = false, stopped = true;
    run(20, [&] {
        gaveBack = gaveBack || east.heldConnector() < 0;
        stopped = stopped && east.transform().position().x + 0.5f * east.length < -12.0f;
    });
    EXPECT_TRUE(gaveBack);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(through(north, x.out[0])); // not shut out by the unused grant

    blocker->setActive(false);
    run(20);
    EXPECT_TRUE(through(east, x.out[1]));
}

INSTANTIATE_TEST_SUITE_P(Blockers, GrantBack, ::testing::Values(Blocker::Halt, Blocker::Pedestrian),
                         [](const auto& info) {
                             return info.param == Blocker::Halt ? "Halt" : "Pedestrian";
                         });

} // namespace
