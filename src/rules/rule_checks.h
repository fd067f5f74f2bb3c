#pragma once
// What every traffic-sign checker does the same way: recognise the player's car by its
// tag, read the player car's speed, reach the rule monitor, and make its own box a
// trigger volume. What is missing is logged (a missing player car once per checker) and
// the checker then skips the judgement or the report instead of guessing.

#include "rules/traffic_signs.h"

#include <string_view>

namespace kb {

class Behaviour;
class Collider;
class PelmoraNotification;

namespace rule_checks {

// The player's car (and the crossing pedestrians) carry this tag.
inline constexpr std::string_view kCarTag = "Car";

bool isCar(const Collider& other);

// The active player vehicle's speed in km/h. False when no player car is driving; the
// first time for each `warned` flag a warning names the checker.
bool playerSpeedKmh(std::string_view checker, bool& warned, float& kmh);

// The scene's rule monitor, or null with one log line naming the report that is skipped.
PelmoraNotification* monitor(std::string_view checker, std::string_view report);

// Makes the box collider on the checker's object (if it has one) a trigger volume.
void makeTriggerVolume(Behaviour& checker);

// Reports, each skipped with a log line when the scene has no monitor.
void reportFollowed(std::string_view checker, const char* msg, TrafficSigns sign);
void reportBroken(std::string_view checker, const char* msg, TrafficSigns sign);
// A followed rule counted without a notification.
void countFollowedSilently(std::string_view checker);

} // namespace rule_checks
} // namespace kb
