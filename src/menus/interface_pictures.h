#pragma once
// The driving interface's own pictures, painted by code on first use like the sign pictures:
// the rule strip's band ("strip"), the good-job badge ("good_job"), and the indicator
// buttons' lit and unlit arrows ("indicator_left_on", "indicator_left_off", and right),
// the settings' unselected and selected button backgrounds ("button_grey", "button_yellow"),
// and the start prompts' buttons ("engine_off", "engine_on", "seat_belt", "seat_belt_fastened").

#include "render/sprite_library.h"

#include <array>
#include <string_view>

namespace kb {

// clang-format off
inline constexpr std::array<std::string_view, 12> kInterfacePictureNames{
    "strip", "good_job",
    "indicator_left_on", "indicator_left_off", "indicator_right_on", "indicator_right_off",
    "button_grey", "button_yellow",
    "engine_off", "engine_on", "seat_belt", "seat_belt_fastened"};
// clang-format on

// Paints one interface picture by name; an empty image for a name that is none.
SpriteImage paintInterfacePicture(std::string_view name);

// Hands every interface picture to the sprite libraries as a painter (start-up).
void registerInterfacePictures();

} // namespace kb
