// The source tree keeps its layers: includes run downward only and third-party headers
// stay in the engine layer. A fixture tree shows that the check finds each kind of fault.

#include "layers/layer_rules.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs kb::layers::violations over two trees, the real src/ and a small one built in the temp
// folder, and compares what comes back. The real tree must give an empty list. The fixture tree
// mixes allowed and forbidden includes, and its reports must match the expected text exactly. Both
// tests pass the list through joined, so a failure prints every broken rule, one to a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

TEST(Layers, TheSourceTreeIncludesOnlyDownward) {
    const auto found = kb::layers::violations(fs::path(KERBSIDE_SOURCE_DIR) / "src");
    EXPECT_TRUE(found.empty()) << joined(found);
}

class LayerFixture : public ::testing::Test {
protected:
    fs::path root =
        fs::temp_directory_path() /
        ("kb-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run may have left under the same name; remove_all on a missing folder
    // is not an error.
    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // check reads it.
        std::ofstream(root / file) << text;
    }
};

TEST_F(LayerFixture, EachWrongIncludeIsReportedWithItsLine) {
    write("state/keys.h", "#pragma once\n#include \"core/log.h\"\n");
    write("rules/stop_sign.cpp", "#include \"rules/stop_sign.h\"\n#include "
                                 "\"state/keys.h\"\n#include \"scenes/scenes.h\"\n");
    write("menus/ui_manager.cpp", "#include <SDL.h>\n#include <vector>\n");
    write("data/car_data.cpp", "#include <nlohmann/json.hpp>\n");
    write("menus/settings.cpp", "#include <nlohmann/json.hpp>\n");
    write("app/options.cpp", "#include <CLI/CLI.hpp>\n");
    write("scenes/options.cpp", "#include <CLI/CLI.hpp>\n");
    write("platform/core/engine.h", "#include \"rules/stop_sign.h\"\n");
    write("platform/ui/text.cpp", "#include \"core/log.h\"\n#include \"vehicle/car.h\"\n");
    // The same GLES include is a fault in this header and allowed in the .cpp below.
    write("platform/render/gl.h", "#include <GLES3/gl3.h>\n");
    write("platform/render/gl.cpp", "#include <GLES3/gl3.h>\n#include \"ui/canvas.h\"\n");
    write("fresh/new_thing.cpp", "#include \"core/log.h\"\n");

    const auto found = kb::layers::violations(root);
    // The reports come sorted by path, not in the order written above.
    EXPECT_EQ(
        joined(found),
        "src/fresh/new_thing.cpp:1: fresh has no row in the layer table (\"core/log.h\")\n"
        "src/menus/settings.cpp:1: only the engine layer and data/ may include "
        "<nlohmann/json.hpp>\n"
        "src/menus/ui_manager.cpp:1: only the engine layer may include <SDL.h>\n"
        "src/platform/core/engine.h:1: platform/core may not include rules "
        "(\"rules/stop_sign.h\")\n"
        "src/platform/render/gl.h:1: an engine header includes <GLES3/gl3.h>: third-party types "
        "stay in .cpp files\n"
        "src/platform/ui/text.cpp:2: platform/ui may not include platform/vehicle "
        "(\"vehicle/car.h\")\n"
        "src/rules/stop_sign.cpp:3: rules may not include scenes (\"scenes/scenes.h\")\n"
        "src/scenes/options.cpp:1: only the engine layer and app/ may include <CLI/CLI.hpp>\n");
}

} // namespace
