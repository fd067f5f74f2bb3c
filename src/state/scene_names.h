#pragma once
// The names of the game's scenes, as the scene loader knows them. A name whose scene is
// not registered yet is refused by the loader with a log line and the game stays put.

#include <string_view>

namespace kb::sceneNames {

// The first scene: privacy notice, splash animation and the first loading bar.
inline constexpr std::string_view Splash = "Splash";
// The garage: car selection, mode selection and the level maps.
inline constexpr std::string_view Garage = "Garage_Baked";
// Presents a traffic sign before a lesson level.
inline constexpr std::string_view LessonsCutscene = "Lessons_Cutscene";
// Lesson mode, for day and night levels alike.
inline constexpr std::string_view Day = "Day";
// Parking mode.
inline constexpr std::string_view CarParking = "Car_Parking";
// Parking mode at the airport (reached by the result screen's restart only).
inline constexpr std::string_view Airport = "Airport";
// Licence mode.
inline constexpr std::string_view LicenseMode = "License Mode";
// Self-creative mode (until its course builder exists, a notice and the way back).
inline constexpr std::string_view SelfCreativeMode = "Self Creative Mode";
// The result scene.
inline constexpr std::string_view GameOver = "GameOver";
// A 2D scene.
inline constexpr std::string_view Car2dGame = "Car2dGame";
// Counted as a gameplay scene by the reward dispatch; nothing loads it.
inline constexpr std::string_view SceneNight = "Scene Night";

} // namespace kb::sceneNames
