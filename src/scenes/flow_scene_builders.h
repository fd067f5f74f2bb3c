#pragma once
// The scenes of the game's start and of the way into a lesson: "Splash" and
// "Lessons_Cutscene". Each has its AudioManager, for the click of its buttons.

namespace kb {

class Engine;
class Scene;

// The splash: privacy notice, splash picture and animation, fade overlay, loading bar.
void buildSplashScene(Scene& scene);
// The lesson cutscene: for now its loading panel only, which runs at once into "Day".
void buildLessonsCutsceneScene(Scene& scene);
// Registers "Splash" and "Lessons_Cutscene".
void registerFlowScenes(Engine& engine);

} // namespace kb
