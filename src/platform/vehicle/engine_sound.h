#pragma once
// The player car's engine note: a looping clip (CarSounds::engine) on an AudioSource whose pitch
// follows the revs and whose volume follows the revs and the drive pedal, set every
// frame. The revs come from the speed through a simple gearbox (each gear spans a
// share of the top speed, the revs dropping at each change), so the note climbs,
// falls back and climbs again as a real car's does.
//
// It sounds only while the car is the player's and its engine runs, and holds (pauses)
// while the game clock stands still.

#include "core/object.h"

namespace kb {

class AudioSource;
class VehicleController;

class EngineSound : public Behaviour {
    KB_BEHAVIOUR(EngineSound)
public:
    VehicleController* car = nullptr; // null: the one on this object
    AudioSource* source = nullptr;    // null: the one on this object
    float idlePitch = 0.7f;           // at rest, engine running
    float maxPitch = 2.3f;            // at the top of the revs
    float throttlePitch = 0.08f;      // more under load
    float idleVolume = 0.25f;
    float fullVolume = 0.8f;
    float volumeScale = 1; // the game's effect volume over all of it
    float response = 10;   // per second: how fast pitch and volume follow
    int gears = 5;

    // Revs 0 (idle) .. 1 (limiter) at a share of the top speed, through `gears` gears.
    static float revsAt(float speedFraction, int gears);
    // What it set last.
    float pitch() const { return pitch_; }
    float volume() const { return volume_; }

    void start() override;
    void update() override;

private:
    float pitch_ = 0;
    float volume_ = 0;
};

} // namespace kb
