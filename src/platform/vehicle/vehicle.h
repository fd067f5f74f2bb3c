#pragma once
// The vehicle layer the game includes: the drivable car and its figures, the active
// player car, the chase camera, the dashboard, the on-screen controls and their
// settings, desktop keys on those controls, and the steering lock.

#include "vehicle/car_template.h"
#include "vehicle/chase_camera.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/joystick.h"
#include "vehicle/keyboard_driving.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/steering_lock.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"
