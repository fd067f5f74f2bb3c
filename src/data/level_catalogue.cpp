// The level catalogue's loader: reads data/lessons.json and data/level_maps.json of the data
// directory in use, validates them and keeps the result for the rest of the run. A fault is
// logged with the file, the field and the reason; the part it concerns stays empty, so the
// screens built from it show no entries instead of wrong ones.

#include "data/level_catalogue.h"

#include "core/log.h"
#include "data/data_directory.h"
#include "data/json_fields.h"

#include <initializer_list>
#include <map>
#include <string_view>

namespace kb {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kLessonCount = 30;
constexpr std::size_t kParkingCount = 30;
constexpr std::size_t kLicenseCount = 20;

// What a load found wrong, one DataError a fault, for the data check.
using Problems = std::vector<DataError>;

// Reads and parses one file; logs and returns false when it cannot.
bool readJson(const std::string& path, Json& out, Problems& problems) {
    std::string text;
    DataError error;
    if (!readTextFile(path, text, error) || !parseJsonText(text, path, out, error)) {
        Log::error("level catalogue: " + error.message());
        problems.push_back(error);
        return false;
    }
    return true;
}

// An array member of exactly `count` entries.
const Json* fixedArray(JsonFields& r, const Json& doc, std::string_view key, std::size_t count) {
    const Json* list = r.array(doc, "", key, true);
    if (!list) return nullptr;
    if (list->size() != count) {
        r.fail(std::string(key), "expected " + std::to_string(count) + " entries, found " +
                                     std::to_string(list->size()));
        return nullptr;
    }
    return list;
}

bool nonEmptyString(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
                    std::string& out) {
    if (!r.string(o, at, key, out)) return false;
    if (out.empty()) return r.fail(JsonFields::join(at, key), "must not be empty");
    return true;
}

// A picture of the sign painter: a "sign_" or "tutorial_" name.
bool signPicture(JsonFields& r, const Json& o, const std::string& at, std::string& out) {
    if (!nonEmptyString(r, o, at, "sign", out)) return false;
    if (out.rfind("sign_", 0) != 0 && out.rfind("tutorial_", 0) != 0)
        return r.fail(JsonFields::join(at, "sign"),
                      "'" + out + "' is not a sign picture (sign_... or tutorial_...)");
    return true;
}

std::vector<LessonText> loadLessons(const std::string& path, Problems& problems) {
    Json doc;
    if (!readJson(path, doc, problems)) return {};
    JsonFields r(path);
    std::vector<LessonText> lessons;
    const Json* list =
        r.known(doc, "", {"lessons"}) ? fixedArray(r, doc, "lessons", kLessonCount) : nullptr;
    if (list) {
        for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string at = JsonFields::index("lessons", i);
            LessonText lesson;
            if (r.known((*list)[i], at, {"name", "description", "sign"}) &&
                nonEmptyString(r, (*list)[i], at, "name", lesson.name) &&
                nonEmptyString(r, (*list)[i], at, "description", lesson.description) &&
                signPicture(r, (*list)[i], at, lesson.sign))
                lessons.push_back(std::move(lesson));
        }
    }
    if (!r.ok()) {
        Log::error("level catalogue: " + r.error().message() + "; no lesson texts");
        problems.push_back(r.error());
        return {};
    }
    return lessons;
}

LevelEnvironment environmentNamed(std::string_view name) {
    if (name == "NIGHT") return LevelEnvironment::NIGHT;
    if (name == "airport") return LevelEnvironment::airport;
    if (name == "openArea") return LevelEnvironment::openArea;
    return LevelEnvironment::DAY;
}

// One map of the file. Lessons and licence levels are driven by day or night; parking levels
// at the airport or in the open area (the loading panel routes nothing else). A map with a
// fault is left empty, the others still load.
std::vector<MapButton> loadMap(const Json& doc, const std::string& path, std::string_view key,
                               std::size_t count, std::initializer_list<std::string_view> allowed,
                               Problems& problems) {
    JsonFields r(path);
    std::vector<MapButton> buttons;
    if (const Json* list = fixedArray(r, doc, key, count)) {
        for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string at = JsonFields::index(std::string(key), i);
            std::string env;
            MapButton button;
            if (!r.known((*list)[i], at, {"environment", "lerpAmount"}) ||
                !r.choice((*list)[i], at, "environment", env, allowed, "environment") ||
                !r.number((*list)[i], at, "lerpAmount", button.lerpAmount, 0, 1))
                break;
            button.environment = environmentNamed(env);
            buttons.push_back(button);
        }
    }
    if (!r.ok()) {
        Log::error("level catalogue: " + r.error().message() + "; the " + std::string(key) +
                   " map has no levels");
        problems.push_back(r.error());
        return {};
    }
    return buttons;
}

// The parking level file lays out even levels in the open area and odd ones at the
// airport, and the result screen restarts a level where its map entry says it is played,
// so a map that disagreed with the layout would move a level elsewhere on a restart.
void checkParkingPlaces(std::vector<MapButton>& parking, const std::string& path,
                        Problems& problems) {
    for (std::size_t i = 0; i < parking.size(); ++i) {
        const bool airport = parking[i].environment == LevelEnvironment::airport;
        if (airport != (i % 2 == 1)) {
            const DataError error{path, JsonFields::index("parking", i) + ".environment",
                                  std::string(i % 2 ? "odd" : "even") +
                                      " parking levels are played " +
                                      (i % 2 ? "at the airport" : "in the open area")};
            Log::error("level catalogue: " + error.message() + "; the parking map has no levels");
            problems.push_back(error);
            parking.clear();
            return;
        }
    }
}

} // namespace

LevelCatalogue loadLevelCatalogue(const std::filesystem::path& dir,
                                  std::vector<DataError>& problems) {
    LevelCatalogue c;
    c.lessons = loadLessons((dir / "lessons.json").string(), problems);
    const std::string maps = (dir / "level_maps.json").string();
    Json doc;
    if (readJson(maps, doc, problems)) {
        // A key beside the three maps is refused on its own: the maps still load.
        JsonFields top(maps);
        if (!top.known(doc, "", {"lessons", "parking", "license"})) {
            Log::error("level catalogue: " + top.error().message());
            problems.push_back(top.error());
        }
        c.lessonMap = loadMap(doc, maps, "lessons", kLessonCount, {"DAY", "NIGHT"}, problems);
        c.parkingMap =
            loadMap(doc, maps, "parking", kParkingCount, {"airport", "openArea"}, problems);
        checkParkingPlaces(c.parkingMap, maps, problems);
        c.licenseMap = loadMap(doc, maps, "license", kLicenseCount, {"DAY", "NIGHT"}, problems);
    }
    return c;
}

const LevelCatalogue& levelCatalogue() {
    // One catalogue per data directory, read the first time it is asked for.
    static std::map<std::filesystem::path, LevelCatalogue> loaded;
    const std::filesystem::path dir = dataDirectory();
    auto it = loaded.find(dir);
    if (it == loaded.end()) {
        std::vector<DataError> logged; // each is in the log already
        it = loaded.emplace(dir, loadLevelCatalogue(dir, logged)).first;
    }
    return it->second;
}

} // namespace kb
