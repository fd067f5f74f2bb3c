// The result screen's car offer (see car_offer.h).

#include "results/car_offer.h"

#include "core/log.h"
#include "core/random.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <string>

namespace kb::carOffer {

namespace {

// With two or more locked cars the draw repeats until it finds one; a store whose
// ownership keys changed under the count could make that endless, so it is bounded.
constexpr int kMaxCarDraws = 1000;

} // namespace

// With five cars of which 1 and 3 are not owned, this returns 2 and leaves LastCar at 3. When
// every car is owned, LastCar keeps its earlier value. chooseCar reads LastCar, so the count has
// to be taken first.
int countLockedCars(PrefStore& p, int carCount) {
    int locked = 0;
    for (int i = 0; i < carCount; ++i) {
        if (p.getInt(keys::ownership(i)) != 1) {
            ++locked;
            p.setInt(keys::LastCar, i);
        }
    }
    return locked;
}

Choice chooseCar(PrefStore& p, int carCount, int lockedCars) {
    Choice c;
    if (carCount == 0) {
        Log::warning("Win_Lose_Canvas: no car models; no car offered");
        return c;
    }
    for (int draw = 0; draw < kMaxCarDraws; ++draw) {
        c.lastDraw = Random::range(0, carCount);
        if (lockedCars == 0) {
            // This is a second draw, so the offered car can differ from lastDraw. Adding or
            // removing a draw shifts every later result of a seeded run.
            c.car = Random::range(0, carCount);
            return c;
        }
        // A lone locked car is handled before the repeat test below, which would otherwise reject
        // it on every draw once it had been offered.
        if (lockedCars == 1) {
            c.car = p.getInt(keys::LastCar);
            c.fromStore = "only locked car";
            return c;
        }
        // With cars 1 and 3 locked and 3 offered last, only 1 can pass both tests, so two locked
        // cars take turns.
        if (c.lastDraw == p.getInt(keys::LastVehcleNo)) continue;
        if (p.getInt(keys::ownership(c.lastDraw)) == 1) continue;
        p.setInt(keys::LastVehcleNo, c.lastDraw);
        c.car = c.lastDraw;
        return c;
    }
    Log::warning("Win_Lose_Canvas: " + std::to_string(lockedCars) +
                 " locked cars counted but none found to offer; offering car " +
                 std::to_string(p.getInt(keys::LastCar)));
    c.car = p.getInt(keys::LastCar);
    c.fromStore = "fallback offer";
    return c;
}

bool onTrial(const PrefStore& p) {
    return p.getInt(keys::VehicleToBuy) == 1;
}

void lendCar(PrefStore& p, int car) {
    // The player's own car must be saved before the selection is overwritten. A second loan before
    // returnOwnCar would save the lent car as the player's own.
    p.setInt(keys::LastStoredVehicle, p.getInt(keys::SelectedVehicleIndex));
    p.setInt(keys::SelectedVehicleIndex, car);
}

void startTrial(PrefStore& p) {
    p.setInt(keys::VehicleToBuy, 1);
}

void requestCarVideo(PrefStore& p) {
    p.setInt(onTrial(p) ? keys::Ad3Times : keys::MissionCompletCar, 1);
}

void buyCarOnTrial(PrefStore& p) {
    // The lent car is found through the current selection, so this must run before the selection
    // changes.
    p.setInt(keys::ownership(p.getInt(keys::SelectedVehicleIndex)), 1);
    p.setInt(keys::ThreeTimeAdBuy, 1);
}

void endTrial(PrefStore& p) {
    if (onTrial(p)) {
        p.setInt(keys::VehicleToBuy, 0);
        // The purchase flag decides whether the car goes back, so it is read here before being
        // cleared below. Once both flags are 0, another call changes nothing.
        if (p.getInt(keys::ThreeTimeAdBuy) == 0) p.setInt(keys::ThirdVisit, 1);
    }
    if (p.getInt(keys::ThreeTimeAdBuy) == 1) p.setInt(keys::ThreeTimeAdBuy, 0);
}

void returnOwnCar(PrefStore& p) {
    if (p.getInt(keys::ThirdVisit) != 1) return;
    p.setInt(keys::SelectedVehicleIndex, p.getInt(keys::LastStoredVehicle));
    p.setInt(keys::ThirdVisit, 0);
}

} // namespace kb::carOffer
