// The store notice over a running game: it shows what the store reports, once a run, at
// the top of the screen above the scene, takes taps only on itself, hides when tapped or
// after its time, and stays across scene loads without showing again.

#include "app/game.h"
#include "core/core.h"
#include "menus/store_notice.h"
#include "prefs/prefs.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kb {
namespace {

namespace fs = std::filesystem;

struct NoticeCase {
    const char* name;
    void (*make)(const fs::path& data); // the data folder before the run
    const char* text;                   // how the notice starts
};

const NoticeCase kCases[] = {
    {"a damaged save",
     [](const fs::path& data) {
         fs::create_directories(data);
         std::ofstream(data / "prefs.db") << "Coins=7";
     },
     "YOUR SAVE WAS DAMAGED; A COPY IS KEPT AT "},
    {"a file for a folder", [](const fs::path& data) { std::ofstream(data) << "not a folder"; },
     "PROGRESS CANNOT BE SAVED: the save folder "},
};

// A scene whose whole screen is one button, so that any tap that the notice lets
// through clicks it.
void registerFixture(Engine& e, int& clicks) {
    for (const char* name : {"Fixture", "Other"})
        e.registerScene(name, [&clicks](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<RectTransform>();
            canvas.addComponent<Canvas>();
            GameObject& back = s.createObject("Back", &canvas);
            back.addComponent<RectTransform>().stretchToParent();
            back.addComponent<Image>();
            back.addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
        });
}

// A quiet headless run of the fixture scene on `data`.
RunOptions fixtureRun(const fs::path& data) {
    RunOptions options;
    options.dataDir = data;
    options.scene = "Fixture";
    options.headless = true;
    options.quiet = true;
    return options;
}

TEST(StoreNotice, ShowsOnceAtTheTopAndTakesTapsOnlyOnItself) {
    for (const NoticeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/kerbside-notice-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const fs::path dir = pattern;
        c.make(dir / "data");
        {
            LogCapture log;
            const RunOptions options = fixtureRun(dir / "data");
            Game game(options, Settings{});
            int clicks = 0;
            registerFixture(game.engine(), clicks);
            ASSERT_TRUE(game.start());
            game.frame();

            GameObject* panel = game.engine().find("Store Notice/Panel");
            ASSERT_NE(panel, nullptr);
            auto* notice = game.engine().find("Store Notice")->getComponent<StoreNotice>();
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(panel->activeInHierarchy());
            EXPECT_EQ(notice->shown().rfind(c.text, 0), 0u) << notice->shown();
            if (fs::is_directory(options.dataDir)) {
                std::ifstream in(options.dataDir / "kerbside.log");
                const std::string logged{std::istreambuf_iterator<char>(in), {}};
                EXPECT_NE(logged.find(notice->shown()), std::string::npos) << logged;
            }

            // On top, near the top of the screen below its bars, and only over its own box.
            Rect box;
            for (const DrawItem& item : game.ui().drawList())
                if (item.object == panel) box = item.rect;
            const Vec2 screen = game.ui().screenSize();
            EXPECT_GT(box.width, 0);
            EXPECT_GT(box.y, screen.y * 0.6f) << "in the top part of the screen (y up)";
            EXPECT_LT(box.y + box.height, screen.y * 0.88f) << "below the top bars";
            EXPECT_LT(box.width, screen.x * 0.6f) << "clear of the corner buttons";
            EXPECT_EQ(game.ui().hitTest(box.center()), panel);
            game.ui().tap({screen.x * 0.5f, screen.y * 0.5f});
            EXPECT_EQ(clicks, 1) << "a tap beside the notice reaches the scene";
            EXPECT_TRUE(panel->activeSelf());
            game.ui().tap(box.center());
            EXPECT_EQ(clicks, 1) << "a tap on the notice is its own";
            EXPECT_FALSE(panel->activeSelf()) << "a tap hides it";

            // Once a run: not again after a scene load, nor after its time.
            game.engine().loadScene("Other");
            for (int i = 0; i < 60 * 8; ++i)
                game.frame();
            EXPECT_EQ(game.engine().activeScene()->name(), "Other");
            EXPECT_FALSE(panel->activeSelf());
            EXPECT_EQ(notice->shown(), "");
        }
        fs::remove_all(dir);
    }
}

TEST(StoreNotice, HidesByItselfAfterItsTime) {
    char pattern[] = "/tmp/kerbside-notice-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    kCases[0].make(dir / "data");
    {
        LogCapture log;
        Game game(fixtureRun(dir / "data"), Settings{});
        int clicks = 0;
        registerFixture(game.engine(), clicks);
        ASSERT_TRUE(game.start());
        game.frame();
        GameObject* panel = game.engine().find("Store Notice/Panel");
        ASSERT_NE(panel, nullptr);
        auto* notice = game.engine().find("Store Notice")->getComponent<StoreNotice>();
        const int frames = int(notice->showSeconds * 60);
        for (int i = 0; i < frames - 10; ++i)
            game.frame();
        EXPECT_TRUE(panel->activeSelf());
        for (int i = 0; i < 20; ++i)
            game.frame();
        EXPECT_FALSE(panel->activeSelf());
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace kb
