#pragma once
// The result screen's car offer: a garage car the player does not own, lent for one level
// after a video. The screen after that level offers to buy it for three more videos; the
// one after that gives the player's own car back unless it was bought. The offered car is
// drawn from the game's random source, so a seeded run offers the same cars.

namespace kb {

class PrefStore;

namespace carOffer {

// Counts the garage cars (0 to carCount - 1) the player does not own; the last of them is
// remembered (LastCar).
int countLockedCars(PrefStore& store, int carCount);

// The car a visit offers.
struct Choice {
    int car = -1;     // the garage car offered; -1 when there are no car models
    int lastDraw = 0; // the last random draw, kept on the screen
    // When `car` was taken from the store rather than drawn, what it is ("only locked car"),
    // as a store written by another build may name a car this one lacks.
    const char* fromStore = nullptr;
};

// Chooses among carCount cars of which lockedCars are locked: any car while every car is
// owned, the only locked car, or else a locked car other than the one offered last
// (LastVehcleNo, then set to the new one).
Choice chooseCar(PrefStore& store, int carCount, int lockedCars);

// Whether a car is on trial (lent on the previous screen; this one offers to buy it).
bool onTrial(const PrefStore& store);
// Lends `car` for the next level, keeping the player's own car to come back.
void lendCar(PrefStore& store, int car);
// Marks the lent car as on trial.
void startTrial(PrefStore& store);
// Sets the reward key a car video pays into: the purchase count while a car is on trial,
// else the trial offer.
void requestCarVideo(PrefStore& store);
// The last purchase video: the car on trial becomes the player's.
void buyCarOnTrial(PrefStore& store);
// The bookkeeping every exit of the screen runs: a trial without purchase ends (the next
// screen gives the player's car back), and a purchase is settled.
void endTrial(PrefStore& store);
// On the first screen after a trial without purchase, the player's own car comes back.
void returnOwnCar(PrefStore& store);

} // namespace carOffer
} // namespace kb
