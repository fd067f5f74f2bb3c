// A game started on a save that another run holds: nothing of the game runs, the notice
// says why, and the holder's progress is untouched. (The binary's side, the message and
// exit status 1, is in cli_test.cpp.)

#include "app/game.h"
#include "core/core.h"
#include "menus/store_notice.h"
#include "prefs/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kb {
namespace {

namespace fs = std::filesystem;

TEST(SaveInUse, TheGameShowsOnlyTheNoticeAndLeavesTheSaveToItsHolder) {
    char pattern[] = "/tmp/kerbside-in-use-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path data = fs::path(pattern) / "data";
    auto holder = PrefStore::open(data / "prefs.db");
    holder->setFloat("TotalEarning", 1000);
    ASSERT_TRUE(holder->commit());
    {
        LogCapture log;
        RunOptions options;
        options.dataDir = data;
        options.headless = true;
        options.quiet = true;
        Game game(options, Settings{});
        EXPECT_TRUE(game.saveInUse());
        ASSERT_TRUE(game.start());
        game.frame();
        ASSERT_NE(game.engine().activeScene(), nullptr);
        EXPECT_EQ(game.engine().activeScene()->name(), "Save In Use") << "not the Splash";
        auto* notice = game.engine().find("Store Notice")->getComponent<StoreNotice>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->shown(), "THIS SAVE IS IN USE BY ANOTHER KERBSIDE");
        EXPECT_EQ(game.prefs().getFloat("TotalEarning"), 0.0f) << "nothing of the save is read";
        game.prefs().setFloat("TotalEarning", 5);
    }
    EXPECT_EQ(holder->getFloat("TotalEarning"), 1000.0f);
    holder.reset();
    EXPECT_EQ(PrefStore::open(data / "prefs.db")->getFloat("TotalEarning"), 1000.0f);
    fs::remove_all(pattern);
}

} // namespace
} // namespace kb
