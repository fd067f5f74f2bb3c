/*
 * Turns a placement request into a call on an ad network's adapter. An entry method sends its
 * rotation and a type name through guarded to RequestAdSequence, which finds the counter by that
 * name, runs the interstitial or the video path and then moves the counter on. The path reads one
 * number from the rotation, tries the primary network and falls back to the secondary when that
 * returns false. Until ParseSequences has filled them the rotations hold zeros. Banner calls use
 * neither rotation nor guard; they pass through banner instead.
 */
#include "ads/ads_loader.h"

#include "ads/ad_adapters.h"
#include "core/strings.h"
#include "device/device.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <charconv>
#include <stdexcept>

namespace kb {

KB_REGISTER(AdsLoader, KB_OP(MainMenu_Ads), KB_OP(PauseMenuAds), KB_OP(Pause_RestartAds),
            KB_OP(Pause_HomeAds), KB_OP(GameOver_HomeAds), KB_OP(GameOver_NextAds),
            KB_OP(GameOver_RestartAds), KB_OP(GameOver_StartScreenAds), KB_OP(FreeCash),
            KB_OP(ShowRwardedVideoAd), KB_OP(DoubleDailyReward), KB_OP(ParseSequences),
            KB_OP(ShowBanner_Top), KB_OP(ShowBanner_TopLeft), KB_OP(ShowBanner_TopRight),
            KB_OP(ShowBanner_Bottom), KB_OP(ShowBanner_BottomLeft), KB_OP(ShowBanner_BottomRight),
            KB_OP(ShowBanner_Center), KB_OP(HideBanner), KB_OP(ShowSquareBanner),
            KB_OP(HideSquareBanner), KB_FIELD(isTestAds), KB_FIELD(DefaultAdsSequenceTemplete),
            KB_FIELD(RemoteSettingSequence), KB_FIELD(PrimaryStatus), KB_FIELD(SecondaryStatus),
            KB_FIELD(TertiaryStatus), KB_FIELD(MainMenu_Ads_Counter),
            KB_FIELD(PauseMenuAds_Counter), KB_FIELD(Pause_RestartAds_Counter),
            KB_FIELD(Pause_HomeAds_Counter), KB_FIELD(GameOver_HomeAds_Counter),
            KB_FIELD(GameOver_NextAds_Counter), KB_FIELD(GameOver_RestartAds_Counter),
            KB_FIELD(FreeCash_Counter), KB_FIELD(GameoverStartScreen_Counter),
            KB_INSTANCE(instance))

namespace {

// Throws instead of returning null, so a missing adapter unwinds to guarded and ends as one log
// line. A caller that does not come through guarded gets the exception itself.
PrimaryAds& primary() {
    if (!PrimaryAds::instance) throw std::runtime_error("no PrimaryAds on the set-up");
    return *PrimaryAds::instance.get();
}

SecondaryAds& secondary() {
    if (!SecondaryAds::instance) throw std::runtime_error("no SecondaryAds on the set-up");
    return *SecondaryAds::instance.get();
}

// Walks 0, 1, 2, 3 and back to 0. A counter set from outside also finds its way back: 7 becomes 0,
// and -2 climbs by one a request.
void advance(int& counter) {
    counter = counter < 3 ? counter + 1 : 0;
}

// A decimal integer with white space around it and a sign, as the rotation string holds.
bool parsePiece(std::string_view piece, int& out) {
    // Trims both ends only, so " 2 " reads as 2 while "1 2" is refused by the end check at the
    // bottom.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!piece.empty() && space(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && space(piece.back()))
        piece.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so the plus is dropped by hand. What follows
    // must not be another sign: without the check "+-3" would pass as -3.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;
    }
    if (piece.empty() || piece.front() == '+') return false;
    // Succeeds only if the number fits an int and uses up the whole piece; "3x" stops early and is
    // refused.
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    return ec == std::errc() && end == piece.data() + piece.size();
}

} // namespace

void AdsLoader::awake() {
    // A second loader destroys its whole game object, not just itself, and returns before it can
    // take over the handle.
    if (instance && instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
}

// ParseSequences reads RemoteSettingSequence, so the string has to be assigned before this runs; a
// later assignment takes effect only when ParseSequences is called again.
void AdsLoader::start() {
    device().setScreenSleep(false);
    ParseSequences();
}

// The order is the layout of the remote string: entry n receives its pieces 4n to 4n+3. Swapping
// two entries would swap the rotations of two placements.
std::array<AdsLoader::Sequence*, 9> AdsLoader::rotations() {
    return {&MainMenuSequence,        &PauseMenuSequence,    &PauseRestartSequence,
            &PauseHomeSequence,       &GameOverHomeSequence, &GameOverNextSequence,
            &GameOverRestartSequence, &FreeCashSequence,     &GameOverStartSequence};
}

void AdsLoader::ParseSequences() {
    splitstr.clear();
    for (std::size_t from = 0;;) {
        const std::size_t comma = RemoteSettingSequence.find(',', from);
        // For the last piece comma is npos, and the huge length that results makes substr take the
        // rest of the string.
        splitstr.push_back(RemoteSettingSequence.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    intSequence.assign(splitstr.size(), 0);
    const auto places = rotations();
    for (std::size_t i = 0; i < splitstr.size(); ++i) {
        int value = 0;
        // A piece that cannot be read ends the parse without undoing it: slots before it keep
        // their new numbers, later slots keep what they held, and intSequence stays 0 from there
        // on.
        if (!parsePiece(splitstr[i], value)) {
            Log::error("AdsLoader: piece " + std::to_string(i) + " '" +
                       printableForLog(splitstr[i], 40) +
                       "' of the rotation string is not a whole number; the rotations stop there");
            return;
        }
        intSequence[i] = value;
        // Piece 22 goes to place 22 / 4 = 5, the GameOverNext rotation, slot 22 % 4 = 2. Pieces
        // from 36 on have no place among the nine rotations of four and stay in intSequence only.
        if (i < 36) (*places[i / 4])[i % 4] = value;
    }
}

// Matches type against fixed names; an unknown name does nothing and moves no counter. The counter
// advances after the run, so a request that throws for want of an adapter leaves it where it was
// and the next one reads the same slot.
void AdsLoader::RequestAdSequence(const Sequence& adsequence, std::string_view type) {
    if (!device().isPhonePlatform()) return;
    struct Placement {
        std::string_view name;
        int AdsLoader::*counter;
    };
    static constexpr Placement interstitials[] = {
        {"MainMenu_Ads", &AdsLoader::MainMenu_Ads_Counter},
        {"PauseMenuAds", &AdsLoader::PauseMenuAds_Counter},
        {"Pause_RestartAds", &AdsLoader::Pause_RestartAds_Counter},
        {"Pause_HomeAds", &AdsLoader::Pause_HomeAds_Counter},
        {"GameOver_HomeAds", &AdsLoader::GameOver_HomeAds_Counter},
        {"GameOver_NextAds", &AdsLoader::GameOver_NextAds_Counter},
        {"GameOver_StartScreenAds", &AdsLoader::GameoverStartScreen_Counter},
    };
    for (const Placement& p : interstitials)
        if (p.name == type) {
            RunIntertitialSequence(adsequence, this->*p.counter);
            advance(this->*p.counter);
            return;
        }
    // These two types ask for rewarded videos, not interstitials.
    if (type == "GameOver_RestartAds" || type == "Rewarded") {
        int& counter = type == "Rewarded" ? FreeCash_Counter : GameOver_RestartAds_Counter;
        RunVideoAdSequence(adsequence, counter);
        advance(counter);
    }
}

// The range check protects the array access, since the counters are registered fields that can be
// set from outside. The secondary network is asked only when the primary path returned false.
void AdsLoader::RunIntertitialSequence(const Sequence& adsequence, int counter) {
    if (counter < 0 || counter > 3) return;
    if (!RequestInterstitialAd(adsequence[std::size_t(counter)])) secondary().ShowInterstitial();
}

void AdsLoader::RunVideoAdSequence(const Sequence& adsequence, int counter) {
    if (counter < 0 || counter > 3) return;
    if (!RequestVideoAd(adsequence[std::size_t(counter)])) secondary().ShowRewarded();
}

// PrimaryStatus is tested first, so with it off primary() is not called and cannot throw. With the
// rotation 0,1,2,3 and PrimaryStatus off, three requests go to the secondary network and the
// fourth still tries the primary.
bool AdsLoader::RequestInterstitialAd(int adid) {
    if (adid >= 0 && adid <= 2) return PrimaryStatus && primary().ShowInterstitial();
    if (adid == 3) return primary().ShowInterstitial();
    return false;
}

bool AdsLoader::RequestVideoAd(int adid) {
    if (adid >= 0 && adid <= 2) return PrimaryStatus && primary().ShowRewardBasedVideo();
    if (adid == 3) return primary().ShowRewardBasedVideo();
    return false;
}

// entry serves only the log line, while type selects the counter, so several entries can share one
// type. Catching std::exception covers the runtime_error thrown by primary() and secondary().
void AdsLoader::guarded(std::string_view entry, const Sequence& sequence, std::string_view type) {
    try {
        RequestAdSequence(sequence, type);
    } catch (const std::exception& e) {
        Log::error("AdsLoader: " + std::string(entry) + " failed: " + e.what());
    }
}

void AdsLoader::MainMenu_Ads() {
    guarded("MainMenu_Ads", MainMenuSequence, "MainMenu_Ads");
}
void AdsLoader::PauseMenuAds() {
    guarded("PauseMenuAds", PauseMenuSequence, "PauseMenuAds");
}
void AdsLoader::Pause_RestartAds() {
    guarded("Pause_RestartAds", PauseRestartSequence, "Pause_RestartAds");
}
void AdsLoader::Pause_HomeAds() {
    guarded("Pause_HomeAds", PauseHomeSequence, "Pause_HomeAds");
}
void AdsLoader::GameOver_HomeAds() {
    guarded("GameOver_HomeAds", GameOverHomeSequence, "GameOver_HomeAds");
}
void AdsLoader::GameOver_NextAds() {
    guarded("GameOver_NextAds", GameOverNextSequence, "GameOver_NextAds");
}
void AdsLoader::GameOver_RestartAds() {
    guarded("GameOver_RestartAds", GameOverRestartSequence, "GameOver_RestartAds");
}
void AdsLoader::GameOver_StartScreenAds() {
    guarded("GameOver_StartScreenAds", GameOverStartSequence, "GameOver_StartScreenAds");
}
void AdsLoader::FreeCash() {
    // Both preferences are written before the request, so they are already set when an ad goes up.
    PrefStore& p = prefs();
    p.setString(keys::IsFreeCash, "Yes");
    p.setInt(keys::FreeCash, 1);
    guarded("FreeCash", FreeCashSequence, "Rewarded");
}
// Shares the rotation and counter of FreeCash, as DoubleDailyReward does: a request through one of
// the three moves the slot for the others. This one writes no preference.
void AdsLoader::ShowRwardedVideoAd() {
    guarded("ShowRwardedVideoAd", FreeCashSequence, "Rewarded");
}
void AdsLoader::DoubleDailyReward() {
    guarded("DoubleDailyReward", FreeCashSequence, "Rewarded");
    prefs().setInt(keys::DoubleDailyReward, 1);
}

// Tests PrimaryAds::instance itself instead of calling primary(), because banner calls run outside
// guarded and a throw would reach the caller. Without the adapter the call does nothing and logs
// nothing.
template <class F>
void AdsLoader::banner(F&& call) {
    if (PrimaryStatus && device().isPhonePlatform() && PrimaryAds::instance)
        call(*PrimaryAds::instance.get());
}
void AdsLoader::ShowBanner_Top() {
    banner([](PrimaryAds& p) { p.ShowBanner_Top(); });
}
void AdsLoader::ShowBanner_TopLeft() {
    banner([](PrimaryAds& p) { p.ShowBanner_TopLeft(); });
}
void AdsLoader::ShowBanner_TopRight() {
    banner([](PrimaryAds& p) { p.ShowBanner_TopRight(); });
}
void AdsLoader::ShowBanner_Bottom() {
    banner([](PrimaryAds& p) { p.ShowBanner_Bottom(); });
}
void AdsLoader::ShowBanner_BottomLeft() {
    banner([](PrimaryAds& p) { p.ShowBanner_BottomLeft(); });
}
void AdsLoader::ShowBanner_BottomRight() {
    banner([](PrimaryAds& p) { p.ShowBanner_BottomRight(); });
}
void AdsLoader::ShowBanner_Center() {
    banner([](PrimaryAds& p) { p.ShowBanner_Center(); });
}
void AdsLoader::HideBanner() {
    banner([](PrimaryAds& p) { p.HideBanner(); });
}
void AdsLoader::ShowSquareBanner() {
    banner([](PrimaryAds& p) { p.ShowSquareBanner(); });
}
void AdsLoader::HideSquareBanner() {
    banner([](PrimaryAds& p) { p.HideSquareBanner(); });
}

} // namespace kb
