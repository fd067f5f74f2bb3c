#pragma once
// The identity of a car model in the garage and its screens: the car index the model
// stands for, from which the per-car keys are built ("Vehicle3", "Car3SelectedWheel").

#include "core/core.h"

namespace kb {

class CarID : public Behaviour {
    KB_BEHAVIOUR(CarID)
public:
    int carID = 0; // car index of this model, set by the scene
};

} // namespace kb
