// The program's modules (core/program_module.h): a headless run loads none of the
// window, GL, sound, model-file or HTTP libraries, a run that draws loads the render
// module from the program's folder, and a missing module stops the run with the file
// and the reason rather than going on without a window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ModulesFixture : ::testing::Test {
    fs::path dir;
    fs::path bin;

    void SetUp() override {
        char tmpl[] = "/tmp/kerbside-modules-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char* env = std::getenv("KERBSIDE_TEST_BIN");
        ASSERT_NE(env, nullptr) << "KERBSIDE_TEST_BIN is not set (run through ctest)";
        bin = fs::path(env) / "kerbside";
        // A day level with traffic, sound sources and model meshes, played for a while.
        std::ofstream(dir / "day.txt") << "set pref float Mode 0\n"
                                          "set pref float selectedLevel 0\n"
                                          "load Day\n"
                                          "autopilot on\n"
                                          "wait 1\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `program` on the day script with the dynamic linker listing every library it
    // initialises (at start-up and at every later dlopen). Returns the exit status.
    int run(const fs::path& program, const std::string& flags, std::string& out) {
        const fs::path log = dir / "out.txt";
        const std::string cmd = "LD_DEBUG=libs " + program.string() + " --headless --quiet " +
                                flags + " --data-dir " + (dir / "data").string() + " --script " +
                                (dir / "day.txt").string() + " > " + log.string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // The file names of the libraries the run initialised.
    static std::set<std::string> loaded(const std::string& out) {
        std::set<std::string> names;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find("calling init: "); at != std::string::npos)
                names.insert(fs::path(line.substr(at + 14)).filename().string());
        return names;
    }
    // The first loaded library whose name starts with one of `stems`, or "".
    static std::string anyOf(const std::set<std::string>& names,
                             std::initializer_list<const char*> stems) {
        for (const std::string& n : names)
            for (const char* stem : stems)
                if (n.rfind(stem, 0) == 0) return n;
        return {};
    }
};

// Window, GL, sound and TLS stacks, and our two modules.
constexpr std::initializer_list<const char*> kDrawingAndNetwork = {
    "kerbside-render", "kerbside-net", "libSDL2",   "libX11",  "libxcb",    "libwayland", "libEGL",
    "libGLES",         "libGL",        "libgbm",    "libdrm",  "libasound", "libpulse",   "libcurl",
    "libssl",          "libcrypto",    "libgnutls", "libldap", "libnghttp2"};

TEST_F(ModulesFixture, AHeadlessRunLoadsNoWindowGlSoundOrNetworkLibrary) {
    std::string out;
    ASSERT_EQ(run(bin, "", out), 0) << out;
    const std::set<std::string> names = loaded(out);
    ASSERT_TRUE(names.contains("libc.so.6")) << "the dynamic linker listed nothing:\n" << out;
    EXPECT_EQ(anyOf(names, kDrawingAndNetwork), "");
}

TEST_F(ModulesFixture, DrawingLoadsTheRenderModuleFromTheProgramsFolder) {
    std::string out;
    ASSERT_EQ(run(bin, "--render --size 320x180", out), 0) << out;
    const std::set<std::string> names = loaded(out);
    EXPECT_TRUE(names.contains("kerbside-render.so")) << out;
    EXPECT_NE(anyOf(names, {"libEGL"}), "");
    EXPECT_EQ(anyOf(names, {"kerbside-net", "libcurl"}), ""); // no request was made
}

TEST_F(ModulesFixture, AMissingModuleStopsADrawingRunNamingTheFile) {
    // The program alone in a folder: headless it needs nothing else; asked to draw, it
    // says which file it could not load and why, and exits non-zero.
    const fs::path alone = dir / "alone" / "kerbside";
    fs::create_directories(alone.parent_path());
    fs::copy_file(bin, alone);
    std::string out;
    EXPECT_EQ(run(alone, "", out), 0) << out;
    EXPECT_EQ(run(alone, "--render", out), 3) << out;
    const std::string wanted =
        "cannot load the program module " + (alone.parent_path() / "kerbside-render.so").string();
    EXPECT_NE(out.find(wanted), std::string::npos) << out;
    EXPECT_NE(out.find("No such file"), std::string::npos) << out; // dlerror()'s reason
}

} // namespace
