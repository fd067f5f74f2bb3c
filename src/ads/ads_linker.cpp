/*
 * Turns one configuration fetch into a running ad set-up. awake starts the fetch, and the answer
 * reaches ApplyRemoteSettings, which takes the server's values or, through applyFixedValues, the
 * built-in ones; with no RemoteConfig service awake goes to the built-in ones directly. Either way
 * RemoteValues is filled first and startSequencer comes last, because it copies the rotation
 * string and the status flags to the AdsLoader before switching it on, and the loader parses that
 * string in its start.
 */
#include "ads/ads_linker.h"

#include "ads/ads_loader.h"
#include "ads/random_ads.h"
#include "ads/remote_values.h"
#include "core/strings.h"
#include "remote/remote_config.h"

namespace kb {

KB_REGISTER(AdsLinker, KB_FIELD(DefaultAdsSequenceTemplete), KB_FIELD(RemoteSettingSequence),
            KB_FIELD(PrimaryStatus), KB_FIELD(SecondaryStatus), KB_FIELD(TertiaryStatus),
            KB_FIELD(remoteOrigin), KB_INSTANCE(instance))

void AdsLinker::awake() {
    // The first linker to wake stays the instance; a later one leaves the handle alone.
    if (!instance) instance = this;
    if (!RemoteScript) RemoteScript = gameObject().getComponent<RemoteValues>();
    if (gameObject().activeInHierarchy()) {
        RemoteConfig* remote = engine().service<RemoteConfig>();
        if (remote) {
            // The linker may be gone when the answer comes (a test's scene): the handle says.
            remote->fetch([self = Handle<AdsLinker>(this)](const RemoteConfig& config) {
                if (self) self->ApplyRemoteSettings(config);
            });
        } else {
            Log::info("AdsLinker: no remote configuration in this run; the fixed values apply");
            applyFixedValues();
            remoteOrigin = "default";
        }
    }
    // Climbs to the topmost ancestor, so that the whole tree is handed over for keeping and not
    // just this branch of it.
    GameObject* root = &gameObject();
    while (root->parent())
        root = root->parent();
    engine().dontDestroyOnLoad(*root);
}

void AdsLinker::ApplyRemoteSettings(const RemoteConfig& config) {
    // Recorded before any return, so remoteOrigin tells the origin even when no value could be
    // applied.
    remoteOrigin = std::string(originName(config.origin()));
    if (config.origin() != RemoteOrigin::Server) {
        Log::info("AdsLinker: the configuration's origin is " + remoteOrigin +
                  "; the fixed values apply");
        applyFixedValues();
        return;
    }
    RemoteValues* r = RemoteScript;
    // This return comes before startSequencer, so without a RemoteScript a server answer switches
    // on neither the rotation nor the random timer.
    if (!r) {
        Log::error("AdsLinker: no RemoteScript; the remote values reach no gate");
        return;
    }
    // The second arguments from here down equal what applyFixedValues writes for the same fields,
    // so a change to one belongs in the other too.
    r->param1 = config.getInt("mainMenuAds", 1);
    r->param2 = config.getInt("pauseMenuAds", 1);
    r->param3 = config.getInt("pauseRestartAds", 1);
    r->param4 = config.getInt("pauseHomeAds", 1);
    r->param5 = config.getInt("gameOverHomeAds", 1);
    r->param6 = config.getInt("gameOverNextAds", 1);
    r->param7 = config.getInt("gameOverRestartAds", 1);
    r->param8 = config.getInt("gameOverScreenAds", 1);
    r->PPolicy = config.getInt("isPrivacyPolicy", 1);
    r->DailyReward = config.getInt("isDailyReward", 1);
    r->Banner = config.getBool("bannerAds", true);
    r->SquareBanner = config.getBool("squareBannerAds", false);
    r->Native = config.getBool("nativeAds", true);
    r->isCPEnabled = config.getBool("isCPEnabled", false);
    r->RandomAds = config.getBool("isRandomAds", false);
    r->RandomTime = config.getInt("randomAdsTime", 40);
    RemoteSettingSequence = config.getString("AdsSequence", DefaultAdsSequenceTemplete);
    PrimaryStatus = config.getBool("primaryStatus", true);
    SecondaryStatus = config.getBool("secondaryStatus", true);
    TertiaryStatus = config.getBool("tertiaryStatus", true);
    Log::info("AdsLinker: the remote settings apply");
    startSequencer(r->RandomAds);
}

void AdsLinker::applyFixedValues() {
    PrimaryStatus = SecondaryStatus = TertiaryStatus = true;
    RemoteSettingSequence = DefaultAdsSequenceTemplete;
    // A missing RemoteScript is only logged on this path: the sequencer below still starts, with
    // the default rotation.
    if (RemoteValues* r = RemoteScript) {
        r->param1 = r->param2 = r->param3 = r->param4 = 1;
        r->param5 = r->param6 = r->param7 = r->param8 = 1;
        r->Banner = true;
        r->SquareBanner = false;
        r->Native = true;
        r->RandomAds = false;
        r->RandomTime = 40;
        // PPolicy, DailyReward and isCPEnabled keep the values they were made with.
    } else {
        Log::error("AdsLinker: no RemoteScript; the fixed values reach no gate");
    }
    startSequencer(false);
}

void AdsLinker::startSequencer(bool randomAds) {
    // Copied in both modes and ahead of every switch-on, since the loader works from its own
    // copies and not from the linker's fields.
    if (AdsLoader* a = AdManager) {
        a->RemoteSettingSequence = RemoteSettingSequence;
        a->PrimaryStatus = PrimaryStatus;
        a->SecondaryStatus = SecondaryStatus;
        a->TertiaryStatus = TertiaryStatus;
    }
    if (randomAds) {
        if (RandomSequence)
            RandomSequence->setEnabled(true);
        else
            Log::info("AdsLinker: no RandomSequence on the set-up; random-ads mode shows nothing");
        // Active without its behaviour: every rotation stays 0,0,0,0.
        if (AdManager) AdManager->gameObject().setActive(true);
        return;
    }
    if (!AdManager) {
        Log::info("AdsLinker: no AdManager on the set-up; the rotation '" +
                  printableForLog(RemoteSettingSequence, 80) + "' is not started");
        return;
    }
    // Enabled before it is activated, so the object comes up with its behaviour already on and
    // with the fields copied above in place.
    AdManager->setEnabled(true);
    AdManager->gameObject().setActive(true);
}

} // namespace kb
