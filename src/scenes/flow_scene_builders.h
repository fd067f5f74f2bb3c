#pragma once
// The scenes of the game's start and of the way into a lesson: "Splash" and
// "Lessons_Cutscene". Each has its AudioManager, for the click of its buttons.

#include <string>

namespace kb {

class Engine;
class Scene;

// The pages the advertising set-up's links open (settings).
struct AdLinks {
    std::string privacyPolicy;
    std::string rateUs;
};

// The splash: privacy notice, splash picture and animation, fade overlay, loading bar.
void buildSplashScene(Scene& scene);
// The lesson cutscene: for now its loading panel only, which runs at once into "Day".
void buildLessonsCutsceneScene(Scene& scene);
// The advertising set-up ("AdsManager": AdsLinker and RemoteValues), made once a run in
// the splash and kept across scene loads; a later splash keeps the first one.
void addAdsSetUp(Scene& scene, const AdLinks& links);
// Registers "Splash" and "Lessons_Cutscene"; the splash's set-up opens `links`.
void registerFlowScenes(Engine& engine, AdLinks links = {});

} // namespace kb
