/*
 * Shows the outcome of a finished level from the stored preferences and reloads that level on
 * request. start() copies the stored values into the wired texts, and restart() passes the
 * selected level, stored as a float, to the loader with the last gameplay scene.
 */
#include "scenes/game_over_screen.h"

#include "flow/keys.h"
#include "menus/audio_manager.h"
#include "prefs/prefs.h"
#include "scenes/scenes.h"
#include "text/number_format.h"
#include "ui/text.h"

namespace kb {

KB_REGISTER(GameOverScreen, KB_OP(restart))

namespace {

// A text that is not wired is skipped.
void show(Text* t, std::string value) {
    if (t) t->text = std::move(value);
}

} // namespace

void GameOverScreen::awake() {
    Time::setTimeScale(1);
}

void GameOverScreen::start() {
    PrefStore& store = prefs();
    const int status = store.getInt(keys::GameStatus);
    // Zero means completed; other values read as failed.
    show(headline, status == 0 ? "LEVEL COMPLETE" : "LEVEL FAILED");
    show(gameStatusText, "GameStatus: " + std::to_string(status));
    show(rulesFollowedText, "RulesFollowed: " + std::to_string(store.getInt(keys::RulesFollowed)));
    show(rulesNotFollowedText,
         "RulesNotFollowed: " + std::to_string(store.getInt(keys::RulesNotFollowed)));
    show(carHitText, "CarHit: " + formatDefault(store.getFloat(keys::CarHit)));
}

void GameOverScreen::restart() {
    AudioManager::playClick();
    const int level = int(prefs().getFloat(keys::SelectedLevel));
    loadGameplayLevel(engine(), lastGameplayScene(), level);
}

} // namespace kb
