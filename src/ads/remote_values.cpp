/*
 * Stands between the game's screens and the ad and analytics services. Ad requests pass a gate
 * that counts calls against a frequency and then go to the AdsLoader entry given as a member
 * pointer; banner and panel requests have switches and counters of their own. The Log methods
 * build an event name and send it to the engine's Analytics service. Both services are looked up
 * at each call, so one that is absent costs a log line and the request is dropped.
 */
#include "ads/remote_values.h"

#include "ads/ads_loader.h"
#include "analytics/analytics.h"
#include "device/device.h"
#include "menus/ui_manager.h"
#include "text/number_format.h"

#include <cmath>

namespace kb {

// KB_OP_AS spells out the signature because LogLevelStart and the two LogLevelComplete names are
// overloaded, and the bare name would not tell which one is meant.
KB_REGISTER(RemoteValues, KB_OP(mainMenuAds), KB_OP(pauseMenuAds), KB_OP(pauseHomeAds),
            KB_OP(pauseRestartAds), KB_OP(gameOverScreenAds), KB_OP(gameOverHomeAds),
            KB_OP(gameOverNextAds), KB_OP(gameOverRestartAds), KB_OP(PrivacyPolicyPromoDisplay),
            KB_OP(DailyRewardPromoDisplay), KB_OP(ShowRewardedVideo), KB_OP(ShowBannerTop),
            KB_OP(ShowBannerTopLeft), KB_OP(ShowBannerTopRight), KB_OP(ShowBannerBottom),
            KB_OP(ShowBannerBottomLeft), KB_OP(ShowBannerBottomRight), KB_OP(ShowBannerCenter),
            KB_OP(HideBanner), KB_OP(ShowLoadingAd), KB_OP(HideLoadingAd), KB_OP(PrivacyPolicy),
            KB_OP(RateUS), KB_OP(LogOpenFirst), KB_OP(LogGameStart), KB_OP(LogVehicle_Selected),
            KB_OP(LogSelectedMode), KB_OP(LogModeNSelectedLevel),
            KB_OP_AS(LogLevelStart, void (RemoteValues::*)(int, int)),
            KB_OP_AS(LogLevelStart, void (RemoteValues::*)(int)),
            KB_OP_AS(LogLevelCompleteSuccessful, void (RemoteValues::*)(int, int, float)),
            KB_OP_AS(LogLevelCompleteSuccessful, void (RemoteValues::*)(int, float)),
            KB_OP_AS(LogLevelCompleteFailed, void (RemoteValues::*)(int, int, float)),
            KB_OP_AS(LogLevelCompleteFailed, void (RemoteValues::*)(int, float)),
            KB_OP(LogGameCompleteHome), KB_OP(LogGameFailedHome), KB_OP(LogGameCompleteRestart),
            KB_OP(LogGameFailedRestart), KB_OP(LogGamePauseHome), KB_OP(LogGamePauseRestart),
            KB_OP(LogGameCompleteNext), KB_OP(LogGamePauseResume), KB_OP(LogPlayerProfile),
            KB_OP(LogPlayButton), KB_OP(LogCharacterSelected), KB_OP(LogRewardEvent),
            KB_FIELD(SquareBanner), KB_FIELD(Banner), KB_FIELD(Native), KB_FIELD(RandomAds),
            KB_FIELD(RandomTime), KB_FIELD(PPolicy), KB_FIELD(DailyReward), KB_FIELD(param1),
            KB_FIELD(param2), KB_FIELD(param3), KB_FIELD(param4), KB_FIELD(param5),
            KB_FIELD(param6), KB_FIELD(param7), KB_FIELD(param8), KB_FIELD(isCPEnabled),
            KB_FIELD(mainMenu), KB_FIELD(pause), KB_FIELD(pauseHome), KB_FIELD(pauseRestart),
            KB_FIELD(gameOver), KB_FIELD(gameOverHome), KB_FIELD(gameOverNext),
            KB_FIELD(gameOverRestart), KB_FIELD(currentPp), KB_FIELD(currentReward),
            KB_INSTANCE(Instance))

namespace {

// The placement sequencer, once the set-up switched it on; else the call is logged.
AdsLoader* sequencer(std::string_view entry) {
    // The handle is read anew at each call and not kept, since the loader may come up later than
    // the first request or be gone by the next.
    if (AdsLoader* a = AdsLoader::instance.get()) return a;
    Log::info("RemoteValues: no AdsLoader switched on; " + std::string(entry) + " skipped");
    return nullptr;
}

// Looks up the service through the current engine, and either may be absent. event is used for the
// log line only, so callers pass the name under which a lost event should be found there.
Analytics* analytics(std::string_view event) {
    Engine* engine = Engine::current();
    Analytics* a = engine ? engine->service<Analytics>() : nullptr;
    if (!a) Log::info("RemoteValues: no analytics client; " + std::string(event) + " not recorded");
    return a;
}

// A score as the analytics integer: truncated toward zero, held in the int range.
int truncatedScore(float score) {
    // Only NaN differs from itself; it becomes 0, because converting it to int is undefined.
    if (!(score == score)) return 0;
    // The clamp works in double, which holds both int limits exactly; in float the upper one would
    // round up to 2147483648 and overflow the cast. So 99.9 gives 99, -3.7 gives -3 and 1e12 gives
    // 2147483647.
    return int(std::clamp(std::trunc(double(score)), -2147483648.0, 2147483647.0));
}

// Mode 2, "_Start_Level_" and level 5 give "Mode2_Start_Level_5"; the underscores come with what.
std::string modeLevel(int mode, std::string_view what, int level) {
    return "Mode" + std::to_string(mode) + std::string(what) + std::to_string(level);
}

// Shared by the level results, so a score is always cut to an int by truncatedScore before it is
// sent.
void progression(ProgressionStatus status, const std::string& name, float score) {
    if (Analytics* a = analytics(name)) a->progression(status, name, {}, {}, truncatedScore(score));
}

} // namespace

// The first one to wake stays the Instance; a later one works on but is not reached through the
// handle.
void RemoteValues::awake() {
    if (!Instance) Instance = this;
}

// Reports the missing client once up front and changes nothing: each event makes its own check in
// analytics().
void RemoteValues::start() {
    // The analytics client is the engine's; it is ready before any scene starts.
    if (!Engine::current() || !Engine::current()->service<Analytics>())
        Log::info("RemoteValues: no analytics client; events of this run are not recorded");
}

// [SECTION] Placement gates

void RemoteValues::gate(int frequency, int& counter, std::string_view sequencerEntry,
                        void (AdsLoader::*entry)()) {
    // In random-ads mode the timer shows the ads, so the placements neither ask nor count. Their
    // counters stand still until the mode is off.
    if (RandomAds) return;
    // A frequency of zero or less turns the placement off without touching its counter.
    if (frequency <= 0) return;
    // With frequency 3 and the counter at 1, two calls raise it to 3 and the third asks and sets
    // it back to 1, so every third call asks; frequency 1 then asks on each call. The comparison
    // is >= and not ==, so a counter already above a newly lowered frequency still fires.
    if (counter >= frequency) {
        // Reset before the loader is looked up, so a turn is used up even when no loader is there
        // to take it.
        counter = 1;
        if (AdsLoader* a = sequencer(sequencerEntry)) (a->*entry)();
        return;
    }
    ++counter;
}

// This and the gates below differ only in frequency, counter and loader entry. The text names the
// entry for the log and has to be kept in step with the member pointer by hand.
void RemoteValues::mainMenuAds() {
    gate(param1, mainMenu, "MainMenu_Ads", &AdsLoader::MainMenu_Ads);
}
void RemoteValues::pauseMenuAds() {
    gate(param2, pause, "PauseMenuAds", &AdsLoader::PauseMenuAds);
}
void RemoteValues::pauseHomeAds() {
    gate(param3, pauseHome, "Pause_HomeAds", &AdsLoader::Pause_HomeAds);
}
void RemoteValues::pauseRestartAds() {
    gate(param4, pauseRestart, "Pause_RestartAds", &AdsLoader::Pause_RestartAds);
}
void RemoteValues::gameOverScreenAds() {
    gate(param5, gameOver, "GameOver_StartScreenAds", &AdsLoader::GameOver_StartScreenAds);
}
void RemoteValues::gameOverHomeAds() {
    gate(param6, gameOverHome, "GameOver_HomeAds", &AdsLoader::GameOver_HomeAds);
}
void RemoteValues::gameOverNextAds() {
    gate(param7, gameOverNext, "GameOver_NextAds", &AdsLoader::GameOver_NextAds);
}
void RemoteValues::gameOverRestartAds() {
    gate(param8, gameOverRestart, "GameOver_RestartAds", &AdsLoader::GameOver_RestartAds);
}

// [SECTION] Screens, videos, banners, links

void RemoteValues::screenGate(int frequency, int& counter, std::string_view panelField,
                              bool privacy) {
    UIManager* ui = UIManager::instance.get();
    // privacy alone picks the panel; panelField is just its name for the log.
    GameObject* screen = !ui ? nullptr : privacy ? ui->privacyPolicyPanel : ui->dailyRewardPanel;
    // With no panel in the scene the counter does not move, so the turn is kept for a scene that
    // has one.
    if (!screen) {
        Log::info("RemoteValues: no UIManager." + std::string(panelField) +
                  " in this scene; the screen is left as it is");
        return;
    }
    // Unlike gate, a frequency of zero or less acts: it closes the panel, even one that was left
    // open.
    if (frequency <= 0) {
        screen->setActive(false);
    } else if (counter >= frequency) {
        screen->setActive(true);
        counter = 1;
    } else {
        // While counting, the panel's active state is left alone; a call that is not yet due does
        // not hide it. RandomAds plays no part here.
        ++counter;
    }
}

void RemoteValues::PrivacyPolicyPromoDisplay() {
    screenGate(PPolicy, currentPp, "privacyPolicyPanel", true);
}
void RemoteValues::DailyRewardPromoDisplay() {
    screenGate(DailyReward, currentReward, "dailyRewardPanel", false);
}

// Has no frequency and ignores RandomAds, so a video the player asks for is passed on in
// random-ads mode too. FreeCash also writes its two preferences.
void RemoteValues::ShowRewardedVideo() {
    if (AdsLoader* a = sequencer("FreeCash")) a->FreeCash();
}

// The Banner switch stops a show before the loader is looked up, so nothing is logged then.
// position completes the entry's name for the log, as "Top" gives "ShowBanner_Top".
void RemoteValues::banner(std::string_view position, void (AdsLoader::*show)()) {
    if (!Banner) return;
    if (AdsLoader* a = sequencer("ShowBanner_" + std::string(position))) (a->*show)();
}
void RemoteValues::ShowBannerTop() {
    banner("Top", &AdsLoader::ShowBanner_Top);
}
void RemoteValues::ShowBannerTopLeft() {
    banner("TopLeft", &AdsLoader::ShowBanner_TopLeft);
}
void RemoteValues::ShowBannerTopRight() {
    banner("TopRight", &AdsLoader::ShowBanner_TopRight);
}
void RemoteValues::ShowBannerBottom() {
    banner("Bottom", &AdsLoader::ShowBanner_Bottom);
}
void RemoteValues::ShowBannerBottomLeft() {
    banner("BottomLeft", &AdsLoader::ShowBanner_BottomLeft);
}
void RemoteValues::ShowBannerBottomRight() {
    banner("BottomRight", &AdsLoader::ShowBanner_BottomRight);
}
void RemoteValues::ShowBannerCenter() {
    banner("Center", &AdsLoader::ShowBanner_Center);
}
// Does not look at the Banner switch, so a strip that went up earlier can still be asked down
// after the switch went off.
void RemoteValues::HideBanner() {
    if (AdsLoader* a = sequencer("HideBanner")) a->HideBanner();
}

void RemoteValues::ShowLoadingAd() {
    // Exactly one of the two switches: both or neither show nothing.
    if (SquareBanner != Native)
        if (AdsLoader* a = sequencer("ShowSquareBanner")) a->ShowSquareBanner();
}
// Asks whatever the two switches say, so a change to them after the show does not block the hide.
void RemoteValues::HideLoadingAd() {
    if (AdsLoader* a = sequencer("HideSquareBanner")) a->HideSquareBanner();
}

void RemoteValues::PrivacyPolicy() {
    device().openUrl(PrivacyPolicyLink);
}
void RemoteValues::RateUS() {
    device().openUrl(RateusLink);
}

// [SECTION] Analytics events

void RemoteValues::design(std::string_view name) {
    if (Analytics* a = analytics(name)) a->design(name);
}

void RemoteValues::LogOpenFirst() {
    design("Open_First");
}
void RemoteValues::LogGameStart() {
    design("Game_Start");
}
void RemoteValues::LogVehicle_Selected() {
    design("Vehicle_Selected");
}
void RemoteValues::LogSelectedMode(int selectedModeNumber) {
    design("Selected_Mode_" + std::to_string(selectedModeNumber));
}
void RemoteValues::LogModeNSelectedLevel(int selectedModeNumber, int selectedLevelNumber) {
    design(modeLevel(selectedModeNumber, "_Selected_Level_", selectedLevelNumber));
}
// Built before the client is looked up, because the log line for a missing client needs the name
// too. The overload without a mode sends "Start_Level_5" where this one sends
// "Mode2_Start_Level_5".
void RemoteValues::LogLevelStart(int modeNumber, int levelNumber) {
    const std::string name = modeLevel(modeNumber, "_Start_Level_", levelNumber);
    if (Analytics* a = analytics(name)) a->progression(ProgressionStatus::Start, name);
}
void RemoteValues::LogLevelStart(int levelNumber) {
    const std::string name = "Start_Level_" + std::to_string(levelNumber);
    if (Analytics* a = analytics(name)) a->progression(ProgressionStatus::Start, name);
}
void RemoteValues::LogLevelCompleteSuccessful(int modeNumber, int levelNumber, float levelScore) {
    progression(ProgressionStatus::Complete, modeLevel(modeNumber, "_Complete_Level_", levelNumber),
                levelScore);
}
void RemoteValues::LogLevelCompleteSuccessful(int levelNumber, float levelScore) {
    progression(ProgressionStatus::Complete, "Complete_Level_" + std::to_string(levelNumber),
                levelScore);
}
void RemoteValues::LogLevelCompleteFailed(int modeNumber, int levelNumber, float levelScore) {
    progression(ProgressionStatus::Fail, modeLevel(modeNumber, "_Failed_Level_", levelNumber),
                levelScore);
}
void RemoteValues::LogLevelCompleteFailed(int levelNumber, float levelScore) {
    progression(ProgressionStatus::Fail, "Failed_Level_" + std::to_string(levelNumber), levelScore);
}
// The score travels as formatted text next to the task name and does not pass through
// truncatedScore, so it is not cut to an integer as the level scores are.
void RemoteValues::LogTaskSuccessful(std::string_view taskName, float taskScore) {
    if (Analytics* a = analytics(taskName))
        a->progression(ProgressionStatus::Complete, taskName, formatDefault(taskScore));
}
void RemoteValues::LogGameCompleteHome() {
    design("Game_Complete_Home");
}
void RemoteValues::LogGameFailedHome() {
    design("Game_Failed_Home");
}
void RemoteValues::LogGameCompleteRestart() {
    design("Game_Complete_Restart");
}
void RemoteValues::LogGameFailedRestart() {
    design("Game_Failed_Restart");
}
void RemoteValues::LogGamePauseHome() {
    design("Game_Pause_Home");
}
void RemoteValues::LogGamePauseRestart() {
    design("Game_Pause_Restart");
}
void RemoteValues::LogGameCompleteNext() {
    design("Game_Complete_Next");
}
void RemoteValues::LogGamePauseResume() {
    design("Game_Pause_Resume");
}
void RemoteValues::LogPlayerProfile() {
    design("Player_Profile");
}
void RemoteValues::LogPlayButton() {
    design("Play_Button");
}
void RemoteValues::LogCharacterSelected() {
    design("Character_Selected");
}
void RemoteValues::LogRewardEvent(int rewardAmount, std::string_view rewardType) {
    if (Analytics* a = analytics("LogRewardEvent"))
        a->resource(ResourceFlow::Sink, "VirtualCurrency", float(rewardAmount), rewardType, "");
}

} // namespace kb
