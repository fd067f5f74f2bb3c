// The scene list of the game and the data it is built from.
//
// [SECTION] Scene list     the gameplay scenes' level files, and what registration found
// [SECTION] Result scene   "GameOver": its camera, music and jingles, the result screen
// [SECTION] Level files    a scene's level file, read once and checked against the scene
// [SECTION] Data errors    the "Data Error" scene shown in place of a refused one
// [SECTION] Registration   every scene whose data is good
// [SECTION] Lookups        level counts, level loading, the last gameplay scene
// [SECTION] Data check     every file the game reads, for --check-data

#include "scenes/scenes.h"

#include "audio/audio_source.h"
#include "core/core.h"
#include "data/ad_units.h"
#include "data/car_data.h"
#include "data/daily_reward_table.h"
#include "data/game_earning.h"
#include "data/level_catalogue.h"
#include "data/level_check.h"
#include "data/level_data.h"
#include "flow/loading_panel.h"
#include "menus/audio_manager.h"
#include "menus/sound_bank.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "scenes/data_error_scene.h"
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
#include <optional>
#include <ostream>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Scene list
// =====================================================================================

struct GameplaySceneEntry {
    const char* scene;
    const char* levelFile; // under data/levels
    int mode;              // the play mode the file's levels must belong to
    const char* mapKey;    // the level map of level_maps.json whose buttons lead here
};

// Car_Parking and Airport share one level list, index for index.
constexpr GameplaySceneEntry kGameplayScenes[] = {
    {"Day", "day.json", 0, "lessons"},
    {"Car_Parking", "parking.json", 1, "parking"},
    {"Airport", "parking.json", 1, "parking"},
    {"License Mode", "license.json", 3, "license"},
};

// One entry per gameplay scene that passed every check in registerGameScenes, so a refused scene
// has no entry and counts as having no levels.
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

// Empty until rememberGameplayScene is first called; lastGameplayScene then falls back on the
// saved mode.
std::string& lastScene() {
    static std::string name;
    return name;
}

std::vector<SceneRefusal>& refusals() {
    static std::vector<SceneRefusal> list;
    return list;
}

std::vector<SceneRefusal>& shown() {
    static std::vector<SceneRefusal> list;
    return list;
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
        // Keeps both jingles silent when the scene starts; they are handed to the audio manager as
        // its win and lose clips.
        a.playOnAwake = false;
        return &a;
    };
    audio.winClip = jingle("Win", "win");
    audio.loseClip = jingle("Lose", "lose");

    buildResultScreen(s);
}

// =====================================================================================
// [SECTION] Level files
// =====================================================================================

struct LoadedLevels {
    std::shared_ptr<const LevelFile> file; // null when refused
    DataError error;
};

// The level file of `entry`, read once per file into `files`, then checked against the
// scene's mode and environment. Null with `error` set when the scene cannot use it.
std::shared_ptr<const LevelFile> levelFileOf(const GameplaySceneEntry& entry,
                                             const std::filesystem::path& dir,
                                             std::map<std::string, LoadedLevels>& files,
                                             DataError& error) {
    auto [it, first] = files.try_emplace(entry.levelFile);
    LoadedLevels& loaded = it->second;
    if (first) {
        LevelFileResult result = loadLevelFile((dir / "levels" / entry.levelFile).string());
        if (result.file)
            loaded.file = std::make_shared<const LevelFile>(std::move(*result.file));
        else
            loaded.error = result.error;
    }
    if (!loaded.file) {
        error = loaded.error;
        return nullptr;
    }
    const LevelFile& file = *loaded.file;
    if (file.mode != entry.mode) {
        error = {file.file, "mode",
                 std::to_string(file.mode) + " is not the scene's mode " +
                     std::to_string(entry.mode)};
        return nullptr;
    }
    if (!file.environment(entry.scene)) {
        error = {file.file, "environments",
                 std::string("no environment for scene '") + entry.scene + "'"};
        return nullptr;
    }
    return loaded.file;
}

// =====================================================================================
// [SECTION] Data errors
// =====================================================================================

const SceneRefusal* findRefusal(std::string_view scene) {
    for (const SceneRefusal& r : refusals())
        if (r.scene == scene) return &r;
    return nullptr;
}

// Records what the "Data Error" scene is to show; it is built from the latest record.
void noteShown(SceneRefusal refusal) {
    Log::error("scenes: " + refusal.message() + "; the data error panel shows why");
    shown().push_back(std::move(refusal));
}

void buildDataError(Scene& s) {
    if (shown().empty()) {
        buildDataErrorScene(s, "", {"", "", "no data file was refused in this run"});
        return;
    }
    buildDataErrorScene(s, shown().back().scene, shown().back().error);
}

} // namespace

// =====================================================================================
// [SECTION] Registration
// =====================================================================================

void registerGameScenes(Engine& engine) {
    registered().clear();
    refusals().clear();
    shown().clear();
    engine.registerScene("GameOver", buildGameOver);
    engine.registerScene(std::string(sceneNames::SelfCreativeMode), buildSelfCreativeScene);
    engine.registerScene(std::string(kDataErrorScene), buildDataError);
    // Whatever asks for a refused scene gets the panel that says why instead.
    engine.sceneInPlaceOf = [](std::string_view name) -> std::string {
        const SceneRefusal* refusal = findRefusal(name);
        if (!refusal) return {};
        noteShown(*refusal);
        return std::string(kDataErrorScene);
    };
    LoadingPanel::loadingStuck = [](Engine& e, std::string_view scene, const std::string& reason) {
        const SceneRefusal* refusal = findRefusal(scene);
        noteShown(refusal ? *refusal : SceneRefusal{std::string(scene), {"", "", reason}});
        e.loadScene(kDataErrorScene);
    };

    const std::filesystem::path dir = dataDirectory();
    CarFileResult cars = loadCarFile((dir / "cars.json").string());
    if (!cars.cars) {
        Log::error("scenes: car list refused, no gameplay scene is registered: " +
                   cars.error.message());
        for (const GameplaySceneEntry& entry : kGameplayScenes)
            refusals().push_back({entry.scene, cars.error});
        return;
    }
    auto carList = std::make_shared<const std::vector<CarEntry>>(std::move(*cars.cars));

    std::map<std::string, LoadedLevels> files;
    for (const GameplaySceneEntry& entry : kGameplayScenes) {
        DataError error;
        const std::shared_ptr<const LevelFile> file = levelFileOf(entry, dir, files, error);
        if (!file) {
            Log::error(std::string("scenes: ") + entry.scene +
                       " is not registered: " + error.message());
            refusals().push_back({entry.scene, std::move(error)});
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

std::string SceneRefusal::message() const {
    if (!error.file.empty()) return "scene '" + scene + "' was refused: " + error.message();
    return (scene.empty() ? std::string("the level did not start")
                          : "scene '" + scene + "' did not load") +
           ": " + error.reason;
}

const std::vector<SceneRefusal>& refusedScenes() {
    return refusals();
}

const DataError* sceneRefusal(std::string_view scene) {
    const SceneRefusal* r = findRefusal(scene);
    return r ? &r->error : nullptr;
}

const std::vector<SceneRefusal>& dataErrorsShown() {
    return shown();
}

std::optional<int> gameplaySceneMode(std::string_view scene) {
    for (const GameplaySceneEntry& entry : kGameplayScenes)
        if (scene == entry.scene) return entry.mode;
    return std::nullopt;
}

// Gives 0 for a scene that is unknown or was refused at registration.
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
    if (!found && findRefusal(scene)) {
        engine.loadScene(scene); // the data error panel in its place
        return false;
    }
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
    // A scene remembered in this run wins over the saved mode, which cannot tell Airport from
    // Car_Parking since both are mode 1.
    if (!lastScene().empty()) return lastScene();
    const float mode = prefs().getFloat(keys::Mode);
    if (mode == 1) return "Car_Parking";
    if (mode == 3) return std::string(sceneNames::LicenseMode);
    return "Day";
}

void rememberGameplayScene(std::string_view scene) {
    lastScene() = std::string(scene);
}

// =====================================================================================
// [SECTION] Data check
// =====================================================================================

DataCheck checkGameData() {
    DataCheck out;
    const std::filesystem::path dir = dataDirectory();
    const auto path = [&](const char* file) {
        out.files.push_back((dir / file).string());
        return out.files.back();
    };
    const auto note = [&](bool ok, const DataError& error) {
        if (!ok) out.problems.push_back(error);
    };

    const CarFileResult cars = loadCarFile(path("cars.json"));
    note(bool(cars.cars), cars.error);
    const GameEarningFileResult earnings = loadGameEarningFile(path("earnings.json"));
    note(bool(earnings.table), earnings.error);
    const DailyRewardFileResult rewards = loadDailyRewardFile(path("daily_rewards.json"));
    note(bool(rewards.coins), rewards.error);
    const AdUnitFileResult adUnits = loadAdUnitFile(path("ad_units.json"));
    note(bool(adUnits.units), adUnits.error);

    path("lessons.json");
    const std::string maps = path("level_maps.json");
    const LevelCatalogue catalogue = loadLevelCatalogue(dir, out.problems);
    const auto buttons = [&](std::string_view mapKey) -> std::size_t {
        if (mapKey == "lessons") return catalogue.lessonMap.size();
        if (mapKey == "parking") return catalogue.parkingMap.size();
        return catalogue.licenseMap.size();
    };

    // Each level file is checked once, with the scenes that play it; a file that does
    // not load is one problem, however many scenes share it.
    std::map<std::string, LoadedLevels> files;
    std::map<std::string, bool> checked;
    for (const GameplaySceneEntry& entry : kGameplayScenes) {
        const bool firstRead = !files.count(entry.levelFile);
        if (firstRead) out.files.push_back((dir / "levels" / entry.levelFile).string());
        DataError error;
        const std::shared_ptr<const LevelFile> file = levelFileOf(entry, dir, files, error);
        const LoadedLevels& loaded = files.at(entry.levelFile);
        if (!file && (loaded.file || firstRead)) out.problems.push_back(error);
        if (!loaded.file || checked[entry.levelFile]) continue;
        checked[entry.levelFile] = true;
        for (DataError& e : checkLevelPlacement(*loaded.file))
            out.problems.push_back(std::move(e));
        // A map that did not load is a problem of its own already.
        if (const std::size_t n = buttons(entry.mapKey); n > 0)
            for (DataError& e : checkMapButtons(maps, entry.mapKey, int(n), *loaded.file))
                out.problems.push_back(std::move(e));
    }
    return out;
}

int printDataCheck(std::ostream& out) {
    DataCheck check;
    {
        const LogCapture quiet; // the loaders' own log lines would say each problem twice
        check = checkGameData();
    }
    for (const DataError& e : check.problems)
        out << e.message() << "\n";
    const std::string where = dataDirectory().string();
    if (!check.problems.empty()) {
        out << "kerbside --check-data: " << check.problems.size() << " problem"
            << (check.problems.size() == 1 ? "" : "s") << " in the data of " << where << "\n";
        return 1;
    }
    out << "kerbside --check-data: " << check.files.size() << " files of " << where
        << " are good\n";
    return 0;
}

} // namespace kb
