#pragma once
// The lesson intro cutscene of "Lessons_Cutscene": for the selected lesson level it puts
// the demonstration car at its start, gives its path mover the level's path, shows the
// level's cutscene objects, description and road sign, and leaves for the level through
// the loading panel: by the skip button, or at the path's end (startLevel), whichever
// comes first, loading once. A level without a cutscene loads on at once.

#include "core/core.h"

#include <string>
#include <vector>

namespace kb {

class Button;
class Image;
class PathMover;
class Text;

class LessonModeCutsceneManager : public Behaviour {
    KB_BEHAVIOUR(LessonModeCutsceneManager)
public:
    static inline Handle<LessonModeCutsceneManager> instance;

    bool isTesting = false;
    int levelNum = 0; // the level played while isTesting
    GameObject* playerCar = nullptr;
    std::vector<std::string> Envs; // kept for the scene; not read
    // Per lesson level; a level past the end (or with an empty path) has no cutscene.
    std::vector<std::vector<Vec3>> pathManager;
    PathMover* pathMover = nullptr;
    std::vector<GameObject*> cutScenes;
    std::vector<GameObject*> spawnPosition;
    GameObject* loadingPanel = nullptr; // showing it loads the level
    Button* skipButton = nullptr;
    GameObject* dialouge = nullptr; // kept for the scene; not read
    GameObject* dummyLoadingText = nullptr;
    std::vector<std::string> descriptions;
    std::vector<std::string> roadSigns; // picture names
    Image* currentRoadSign = nullptr;
    Text* descriptionText = nullptr;
    GameObject* startButton = nullptr; // kept for the scene; not read
    int level = 0;

    void awake() override;
    void start() override;

    // Action 6 of the car's volumes: the description and, 1.5 s later, the skip button.
    void showSignInfo();
    void showSkipButton();
    // The path's end: the loading panel in 1.5 s, unless a skip came first.
    void startLevel();
    void startAfterTime();
    // The skip button: stops the car and shows the loading panel now.
    void skip();

    // True when `level` has a cutscene here.
    bool hasCutscene(int lessonLevel) const;

private:
    void showLoading();
};

} // namespace kb
