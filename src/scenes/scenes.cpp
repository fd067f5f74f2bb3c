// The scene list of the game and the data it is built from.
//
// [SECTION] Scene list     the gameplay scenes' level files, and what registration found
// [SECTION] Result scene   "GameOver": its camera, music and jingles, the result screen
// [SECTION] Registration   every scene whose data is good
// [SECTION] Lookups        level counts, level loading, the last gameplay scene

#include "scenes/scenes.h"

#include "audio/audio_source.h"
#include "core/core.h"
#include "data/car_data.h"
#include "data/level_data.h"
#include "menus/audio_manager.h"
#include "menus/sound_bank.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "scenes/gameplay_scene.h"
#include "scenes/result_screen_builder.h"
#include "scenes/self_creative_scene.h"
#include "scenes/ui_build.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Scene list
// =====================================================================================

struct GameplaySceneEntry {
    const char* scene;
    const char* levelFile; // under data/levels
    int mode;              // the play mode the file's levels must belong to
};

// Car_Parking and Airport share one level list, index for index.
constexpr GameplaySceneEntry kGameplayScenes[] = {
    {"Day", "day.json", 0},
    {"Car_Parking", "parking.json", 1},
    {"Airport", "parking.json", 1},
    {"License Mode", "license.json", 3},
};

struct RegisteredLevels {
    std::string scene;
    int mode = 0;
    int count = 0;
};

// What registration found, for the level checks of loadGameplayLevel.
std::vector<RegisteredLevels>& registered() {
    static std::vector<RegisteredLevels> list;
    return list;
}

std::string& lastScene() {
    static std::string name;
    return name;
}

// =====================================================================================
// [SECTION] Result scene
// =====================================================================================

// The result scene: its camera and audio, then the result screen itself.
void buildGameOver(Scene& s) {
    s.createObject("Camera").addComponent<Camera>().backgroundColor = {0.05f, 0.05f, 0.1f, 1};

    AudioManager& audio = ui_build::audioManager(s, "music_menu");
    auto jingle = [&](const char* name, std::string_view clip) {
        auto& a = s.createObject(name, &audio.gameObject()).addComponent<AudioSource>();
        a.clip = soundClip(clip);
        a.playOnAwake = false;
        return &a;
    };
    audio.winClip = jingle("Win", "win");
    audio.loseClip = jingle("Lose", "lose");

    buildResultScreen(s);
}

} // namespace

// =====================================================================================
// [SECTION] Registration
// =====================================================================================

void registerGameScenes(Engine& engine) {
    registered().clear();
    engine.registerScene("GameOver", buildGameOver);
    engine.registerScene(std::string(sceneNames::SelfCreativeMode), buildSelfCreativeScene);

    const std::filesystem::path dir = dataDirectory();
    CarFileResult cars = loadCarFile((dir / "cars.json").string());
    if (!cars.cars) {
        Log::error("scenes: car list refused, no gameplay scene is registered: " +
                   cars.error.message());
        return;
    }
    auto carList = std::make_shared<const std::vector<CarEntry>>(std::move(*cars.cars));

    std::map<std::string, std::shared_ptr<const LevelFile>> files;
    for (const GameplaySceneEntry& entry : kGameplayScenes) {
        auto& file = files[entry.levelFile];
        if (!file) {
            LevelFileResult result = loadLevelFile((dir / "levels" / entry.levelFile).string());
            if (!result.file) {
                Log::error(std::string("scenes: ") + entry.scene +
                           " is not registered: " + result.error.message());
                continue;
            }
            file = std::make_shared<const LevelFile>(std::move(*result.file));
        }
        if (file->mode != entry.mode) {
            Log::error(std::string("scenes: ") + entry.scene + " is not registered: " + file->file +
                       ": mode: " + std::to_string(file->mode) + " is not the scene's mode " +
                       std::to_string(entry.mode));
            continue;
        }
        if (!file->environment(entry.scene)) {
            Log::error(std::string("scenes: ") + entry.scene + " is not registered: " + file->file +
                       ": environments: no environment for scene '" + entry.scene + "'");
            continue;
        }
        registered().push_back({entry.scene, file->mode, int(file->levels.size())});
        const std::string scene = entry.scene;
        engine.registerScene(scene, [file, carList, scene](Scene& s) {
            buildGameplayScene(s, *file, *file->environment(scene), *carList);
        });
    }
}

// =====================================================================================
// [SECTION] Lookups
// =====================================================================================

int levelCount(std::string_view scene) {
    for (const RegisteredLevels& r : registered())
        if (r.scene == scene) return r.count;
    return 0;
}

bool loadGameplayLevel(Engine& engine, std::string_view scene, int levelIndex) {
    const RegisteredLevels* found = nullptr;
    for (const RegisteredLevels& r : registered())
        if (r.scene == scene) found = &r;
    const Scene* current = engine.activeScene();
    const std::string staying =
        "; staying in " + (current ? "'" + current->name() + "'" : std::string("no scene"));
    if (!found) {
        Log::error("scenes: no gameplay scene '" + std::string(scene) + "'" + staying);
        return false;
    }
    if (levelIndex < 0 || levelIndex >= found->count) {
        Log::error("scenes: mode " + std::to_string(found->mode) + " has no level " +
                   std::to_string(levelIndex) + " in '" + found->scene + "' (" +
                   std::to_string(found->count) + " levels)" + staying);
        return false;
    }
    return engine.loadScene(scene);
}

std::string lastGameplayScene() {
    if (!lastScene().empty()) return lastScene();
    const float mode = prefs().getFloat(keys::Mode);
    if (mode == 1) return "Car_Parking";
    if (mode == 3) return std::string(sceneNames::LicenseMode);
    return "Day";
}

void rememberGameplayScene(std::string_view scene) {
    lastScene() = std::string(scene);
}

} // namespace kb
