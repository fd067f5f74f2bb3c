// Reading and validating data/earnings.json.

#include "data/game_earning.h"

#include "data/json_fields.h"

namespace kb {

namespace {

constexpr int kMaxEarning = 1000000;

// Builds a refusal with the table left empty. Line and column keep their 0, so message() shows the
// file and field without a place in the text.
GameEarningFileResult refuse(const std::string& file, std::string field, std::string reason) {
    GameEarningFileResult r;
    r.error = DataError{file, std::move(field), std::move(reason)};
    return r;
}

} // namespace

GameEarningFileResult parseGameEarningFile(std::string_view jsonText, const std::string& fileName) {
    using Json = nlohmann::json;
    // Comments are allowed: the designers annotate the table.
    Json doc;
    // Serves only to carry the error of a text that does not parse; later faults go through
    // refuse().
    GameEarningFileResult broken;
    if (!parseJsonText(jsonText, fileName, doc, broken.error)) return broken;
    if (!doc.is_object()) return refuse(fileName, "", "the top level must be an object");
    // Comes before the search for "levels", so a misspelt key is itself named instead of the one
    // it should have been.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "levels") return refuse(fileName, it.key(), "unknown field");
    auto levels = doc.find("levels");
    if (levels == doc.end()) return refuse(fileName, "levels", "missing field");
    if (!levels->is_array()) return refuse(fileName, "levels", "must be an array");
    // The position in the array is the level number, so a short or long list is refused whole.
    if (int(levels->size()) != kEarningLevels)
        return refuse(fileName, "levels",
                      "needs exactly " + std::to_string(kEarningLevels) +
                          " entries (one per level number 0 to 29), found " +
                          std::to_string(levels->size()));

    std::vector<GameEarning> table;
    table.reserve(levels->size());
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& entry = (*levels)[i];
        const std::string path = "levels[" + std::to_string(i) + "]";
        if (!entry.is_object()) return refuse(fileName, path, "must be an object");
        // Extra keys are refused before the three known ones are read, so a typing slip is
        // reported as the key that was written.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "threeStarEarning" && it.key() != "twoStarEarning" &&
                it.key() != "oneStarEarning")
                return refuse(fileName, path + "." + it.key(), "unknown field");
        GameEarning e;
        // Pairs each key with the member it fills. The order here is the order of checking, and so
        // decides which of two bad fields is reported.
        const std::pair<const char*, int*> fields[] = {{"threeStarEarning", &e.threeStarEarning},
                                                       {"twoStarEarning", &e.twoStarEarning},
                                                       {"oneStarEarning", &e.oneStarEarning}};
        for (const auto& [key, out] : fields) {
            const std::string fieldPath = path + "." + key;
            auto it = entry.find(key);
            if (it == entry.end()) return refuse(fileName, fieldPath, "missing field");
            // True for signed and unsigned whole numbers, but false for 5.0, which the parser
            // stores as a floating-point value.
            if (!it->is_number_integer())
                return refuse(fileName, fieldPath, "must be a whole number");
            // Read as what it is: a huge unsigned value read as signed would turn negative.
            const bool huge = it->is_number_unsigned() &&
                              it->get<unsigned long long>() > (unsigned long long)kMaxEarning;
            // Printed from the type it is stored as, so 18446744073709551615 appears in full in
            // the message and not as -1.
            const std::string found = it->is_number_unsigned()
                                          ? std::to_string(it->get<unsigned long long>())
                                          : std::to_string(it->get<long long>());
            // `huge` must come first: it stops the test before an oversized unsigned value is read
            // as signed. 1000000 passes and 1000001 is refused through `huge`; -5 is stored
            // signed, so `huge` is false and the test below 0 refuses it.
            if (huge || it->get<long long>() < 0 || it->get<long long>() > kMaxEarning)
                return refuse(fileName, fieldPath,
                              "must be 0 to " + std::to_string(kMaxEarning) + ", found " + found);
            *out = int(it->get<long long>());
        }
        table.push_back(e);
    }
    GameEarningFileResult r;
    // Set only after every entry has passed, so a table is either complete or absent.
    r.table = std::move(table);
    return r;
}

GameEarningFileResult loadGameEarningFile(const std::string& path) {
    GameEarningFileResult r;
    std::string text;
    if (!readTextFile(path, text, r.error)) return r;
    return parseGameEarningFile(text, path);
}

} // namespace kb
