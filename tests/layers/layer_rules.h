#pragma once
// The layers of the source tree and the check that keeps includes running downward.
//
// Every folder of src/ has a row: the folders its files may include. A game folder sees
// every folder below it in the one order of the game (state at the bottom, app at the
// top) and the whole engine layer; an engine module sees only the modules listed for it
// and nothing of the game. Third-party headers stay inside the engine layer's .cpp files
// (the JSON library also inside data/), so no third-party type reaches the game.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kb::layers {

// The game's folders from the bottom up; each includes only those before it.
inline const std::vector<std::string> kGameOrder = {"state",   "data",   "menus",  "ads",
                                                    "rules",   "play",   "modes",  "flow",
                                                    "results", "garage", "scenes", "app"};

// The engine layer's modules and the modules each one may include.
inline const std::map<std::string, std::set<std::string>> kPlatformRows = {
    {"core", {}},
    {"text", {"core"}},
    {"prefs", {"core", "text"}},
    {"net", {"core"}},
    {"remote", {"core", "net"}},
    {"analytics", {"core", "net"}},
    {"adsdk", {"core"}},
    {"device", {"core"}},
    {"physics", {"core"}},
    {"path", {"core"}},
    {"tween", {"core"}},
    {"ui", {"core", "tween"}},
    {"render", {"core", "ui"}},
    {"audio", {"core"}},
    {"vehicle", {"core", "physics", "ui", "render", "path", "audio"}},
};

// One line per broken rule: "src/rules/x.cpp:12: rules may not include scenes/scenes.h".
std::vector<std::string> violations(const std::filesystem::path& srcRoot);

} // namespace kb::layers
