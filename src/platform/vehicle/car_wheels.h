#pragma once
// A car's wheels and brake lamps as the player sees them: each wheel rolls with the car's
// speed, the front pair turns with its steering, and the brake lamps glow while the brake
// is pressed. Reads the VehicleController on its object or a parent; without one (the
// garage's display cars) the wheels stand still, the front pair turned by displaySteer.

#include "core/object.h"

#include <array>

namespace kb {

class MeshRenderer;
class Transform;
class VehicleController;

class CarWheels : public Behaviour {
    KB_BEHAVIOUR(CarWheels)
public:
    struct Wheel {
        Transform* pivot = nullptr; // at the hub; turns about y to steer (front only)
        Transform* tyre = nullptr;  // under the pivot; rolls about x
        bool front = false;
    };
    std::array<Wheel, 4> wheels{};
    float radius = 0.32f;         // m
    float displaySteer = 0;       // degrees the front wheels stand turned with no controller
    MeshRenderer* body = nullptr; // the body whose material brakeSlot is the brake lamps
    int brakeSlot = -1;
    Color brakeGlow{1, 0.05f, 0.03f, 1};

    void awake() override;
    void update() override;

    // How far the wheels have rolled, degrees (for tests and the garage).
    float rolledDegrees() const { return rolled_; }
    bool brakeLit() const { return brakeLit_; }

private:
    VehicleController* controller_ = nullptr;
    float rolled_ = 0;
    bool brakeLit_ = false;
    void setBrake(bool lit);
};

} // namespace kb
