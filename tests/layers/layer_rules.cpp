/*
 * Finds the includes under src/ that break the layering and returns one message for each, so an
 * empty list means none was found. violations() reads the .h and .cpp files line by line: angle
 * includes are held against the third-party list, quoted ones go through folderOfInclude() and
 * allowed(), which consult kPlatformRows and kGameOrder. The file and its include are first
 * reduced to the same kind of folder name, such as platform/core, so they can be compared.
 */
#include "layers/layer_rules.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace kb::layers {

namespace {

namespace fs = std::filesystem;

// Third-party headers by prefix, and the one game folder besides the engine that may
// include each: the JSON library is read by data/, the command-line parser by app/.
struct ThirdParty {
    std::string prefix;
    std::string alsoIn; // empty: the engine layer only
};
const std::vector<ThirdParty> kThirdParty = {
    {"SDL", ""},  {"box2d/", ""}, {"sqlite3", ""}, {"curl/", ""},         {"GLES", ""},
    {"EGL/", ""}, {"KHR/", ""},   {"stb_", ""},    {"nlohmann/", "data"}, {"CLI/", "app"},
};

// The folder a file of src/ belongs to: "rules", or "platform/core".
std::string folderOf(const fs::path& relative) {
    // A file lying directly in src/ yields its own name as the folder, which allowed() then looks
    // up like any other.
    auto it = relative.begin();
    std::string first = it->string();
    if (first != "platform") return first;
    ++it;
    return it == relative.end() ? first : "platform/" + it->string();
}

bool isPlatform(const std::string& folder) {
    return folder.rfind("platform/", 0) == 0;
}

// The folder an include names, or "" for one of the including folder's own files.
// Engine modules are included without their "platform/" prefix ("core/core.h").
std::string folderOfInclude(const std::string& include, const std::string& from) {
    const auto slash = include.find('/');
    if (slash == std::string::npos) return from;
    std::string first = include.substr(0, slash);
    if (first == "platform") {
        // For platform/core/core.h the slashes are at 8 and 13, so 13 - 8 - 1 = 4 letters, core,
        // are taken.
        const auto next = include.find('/', slash + 1);
        return "platform/" + include.substr(slash + 1, next - slash - 1);
    }
    if (kPlatformRows.count(first)) return "platform/" + first;
    return first;
}

// Whether `from` may include `to`.
bool allowed(const std::string& from, const std::string& to, std::string& why) {
    if (from == to) return true;
    if (isPlatform(from)) {
        // 9 is the length of "platform/", so the table is searched for the bare module name.
        const auto row = kPlatformRows.find(from.substr(9));
        if (row == kPlatformRows.end()) {
            why = from + " has no row in the layer table";
            return false;
        }
        // Besides its own files, an engine module may include only the modules in its row, so a
        // game folder is refused.
        if (isPlatform(to) && row->second.count(to.substr(9))) return true;
        why = from + " may not include " + to;
        return false;
    }
    const auto me = std::find(kGameOrder.begin(), kGameOrder.end(), from);
    if (me == kGameOrder.end()) {
        why = from + " has no row in the layer table";
        return false;
    }
    if (isPlatform(to) && kPlatformRows.count(to.substr(9))) return true;
    const auto them = std::find(kGameOrder.begin(), kGameOrder.end(), to);
    // An include must point to an earlier entry of kGameOrder, so two game folders cannot include
    // each other.
    if (them != kGameOrder.end() && them < me) return true;
    why = from + " may not include " + to;
    return false;
}

} // namespace

std::vector<std::string> violations(const fs::path& srcRoot) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the messages in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path relative = fs::relative(file, srcRoot);
        const std::string from = folderOf(relative);
        const bool header = file.extension() == ".h";
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, includeLine)) continue;
            const std::string where =
                "src/" + relative.generic_string() + ":" + std::to_string(number) + ": ";
            const std::string include = m[2];
            if (m[1] == "<") {
                // The first matching prefix decides and ends the search. A nlohmann/ header passes
                // in data/, is reported in rules/, and in the engine is reported only from a .h
                // file.
                for (const ThirdParty& lib : kThirdParty) {
                    if (include.rfind(lib.prefix, 0) != 0) continue;
                    if (!lib.alsoIn.empty() && from == lib.alsoIn) break;
                    if (!isPlatform(from))
                        found.push_back(where + "only the engine layer" +
                                        (lib.alsoIn.empty() ? "" : " and " + lib.alsoIn + "/") +
                                        " may include <" + include + ">");
                    else if (header)
                        found.push_back(where + "an engine header includes <" + include +
                                        ">: third-party types stay in .cpp files");
                    break;
                }
                continue;
            }
            std::string why;
            if (!allowed(from, folderOfInclude(include, from), why))
                found.push_back(where + why + " (\"" + include + "\")");
        }
    }
    return found;
}

} // namespace kb::layers
