#pragma once
// The panel that stands between a choice and the scene it leads to: the lesson's
// description dialogue (sign picture, name, text) before a lesson level, the loading bar,
// and the routing from mode, level and level environment to the next scene. In a
// gameplay scene it only shows the lesson description and hands over to the level's start
// prompts. It routes once, when its object first becomes active. A bar that has been full
// for kStuckSeconds with no scene switch is a failed load: the panel hands over to
// loadingStuck, which shows why, instead of sitting at 100 % for ever.

#include "core/core.h"
#include "state/level_environment.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Button;
class Image;
class Slider;
class Text;

class LoadingPanel : public Behaviour {
    KB_BEHAVIOUR(LoadingPanel)
public:
    // The bar's step grows by this much (times the time scale) every physics step.
    static constexpr float kStepGrowth = 0.0001f;
    // How long a full bar may wait for its scene switch (real seconds).
    static constexpr float kStuckSeconds = 5;

    std::vector<GameObject*> trafficSigns;           // one sign picture per lesson level
    std::vector<std::string> trafficSignName;        // one per lesson level
    std::vector<std::string> trafficSignDescription; // one per lesson level
    Text* levelNumber = nullptr;                     // "LEVEL 6"
    Text* description = nullptr;
    Text* trafficSignNameText = nullptr;
    GameObject* dialouge = nullptr; // the description dialogue
    GameObject* loadingBar = nullptr;
    Button* okButton = nullptr;
    Image* fill = nullptr;
    Text* fillPercentage = nullptr;
    Slider* slider = nullptr;
    bool loading = false;
    float loadingStay = 0;
    float fullFor = -1; // real seconds since the bar filled; below 0 while it is not full

    // The environment of level `level` of mode `mode` (0 lessons, 1 parking), as the
    // garage's level maps hold it; empty when unknown. The garage sets it while its maps
    // are live; with none set, a routing that needs it is logged and nothing loads.
    using EnvironmentLookup = std::function<std::optional<LevelEnvironment>(int mode, int level)>;
    static inline EnvironmentLookup levelEnvironment;

    // Called once when the bar has been full for kStuckSeconds and no scene came: `scene`
    // is what the routing asked for (empty when it found none), `reason` says what was
    // waited for. The scenes layer sets it to show the data error panel; unset, the
    // failure is only logged.
    using StuckLoad =
        std::function<void(Engine& engine, std::string_view scene, const std::string& reason)>;
    static inline StuckLoad loadingStuck;

    // A lesson level presented by the cutscene scene: 0 to 9 except 5.
    static bool isCutsceneLevel(int level);

    void start() override;
    void fixedUpdate() override;
    void update() override;

    // Empties the bar, hides OK, shows the bar and runs it.
    void startLoading();
    // The bar is full: loads the scene of the routing table.
    void LoadComplete();
    // OK in a gameplay scene: closes the description and asks the level's start prompts.
    void gamePlayMethod();

    // The scene LoadComplete loads for this mode and level from this scene; empty when
    // no row matches (the reason is logged).
    static std::string routeFor(float mode, int level, std::string_view activeScene);

private:
    void showDescription(int level);
    void failStuckLoad();

    std::string routed_; // the scene LoadComplete asked for
    void showSign(int level);
};

} // namespace kb
