#pragma once
// The road-sign pictures, painted by code on first use: the rule monitor's and the town's
// sign posts ("sign_...", named in rules/traffic_signs.h, and "sign_warning"), and the
// sign tutorial's pictures ("tutorial_...", one per tutorial kind). The "sign_" pictures
// are 128 pixels square (shown at about 100 on screen, less on a post); the tutorial's are
// 256 pixels high, square but for the one-way sign, twice as wide, since the panel shows
// them at their own size times its scale.

#include "data/level_data.h"
#include "render/sprite_library.h"
#include "rules/traffic_signs.h"

#include <array>
#include <optional>
#include <string_view>

namespace kb {

// The sign tutorial's pictures, indexed by the tutorial kind (Stop 0 ... Traffic_Signal 25).
inline constexpr std::array<std::string_view, 26> kTutorialSignPictures = {
    "tutorial_stop",           "tutorial_yield",
    "tutorial_right_turn",     "tutorial_left_turn",
    "tutorial_one_way",        "tutorial_only_direction",
    "tutorial_no_parking",     "tutorial_do_not_enter",
    "tutorial_no_u_turn",      "tutorial_no_turn",
    "tutorial_donot_pass",     "tutorial_speed_limit_80",
    "tutorial_lane_splitting", "tutorial_road_work_ahead",
    "tutorial_y_junction",     "tutorial_two_way_traffic",
    "tutorial_intersection",   "tutorial_pedestrian",
    "tutorial_bump",           "tutorial_school_speed_limit_20",
    "tutorial_bike_path_only", "tutorial_chevron",
    "tutorial_t_section",      "tutorial_pass_left_right_obstacle",
    "tutorial_lan_ends",       "tutorial_traffic_signal"};

// Paints one sign picture by name; an empty image (no pixels) for a name that is none.
SpriteImage paintSignPicture(std::string_view name);

// Hands every sign and tutorial picture to the sprite libraries as a painter (start-up).
void registerSignPictures();

// The sign kind a placed rule shows on its post: speed limits by their limit, the
// indicator checker by its side; none for crossings, lights and blockers.
std::optional<TrafficSigns> signOfRule(const RuleSpec& rule);
// That kind's picture, or null.
const char* signPictureOf(const RuleSpec& rule);

} // namespace kb
