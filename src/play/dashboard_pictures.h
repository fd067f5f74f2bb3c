#pragma once
// The driving display's pictures, painted by code on first use like the sign pictures: the
// speedometer's dial ("dash_dial": km/h ticks and numbers 0 to 240 over 270 degrees, with a
// window for the gear letter) and needle ("dash_needle", pointing straight up from the
// centre, for the dashboard to turn), and the controls: the steering wheel with a mark at
// its top so that its turn shows ("control_wheel"), the pedals ("control_gas",
// "control_brake"), the steering arrows ("control_steer_left", "control_steer_right"), the
// engine's ignition button with its key ("control_engine"), the pause button
// ("control_pause") and the horn button ("control_horn").
//
// Each is painted at the shape of the box it is shown in and at about the size it takes on
// a 2400 x 1080 screen, so it is not stretched and stays sharp on wide phones.

#include "render/sprite_library.h"

#include <array>
#include <string_view>

namespace kb {

// The dial's calibration, for the dashboard that turns the needle over it: 0 km/h this many
// degrees counter-clockwise from straight up, turning clockwise by the sweep to the top.
inline constexpr float kDialTopKmh = 240;
inline constexpr float kDialZeroDegrees = 135;
inline constexpr float kDialSweepDegrees = 270;

// clang-format off
inline constexpr std::array<std::string_view, 12> kDashboardPictureNames{
    "dash_dial", "dash_needle",
    "control_wheel", "control_gas", "control_brake",
    "control_steer_left", "control_steer_right",
    "control_engine", "control_pause", "control_horn",
    "control_rear_view", "control_front_view"};
// clang-format on

// Paints one dashboard picture by name; an empty image for a name that is none.
SpriteImage paintDashboardPicture(std::string_view name);

// Hands every dashboard picture to the sprite libraries as a painter (start-up).
void registerDashboardPictures();

} // namespace kb
