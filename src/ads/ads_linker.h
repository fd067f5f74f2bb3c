#pragma once
// The advertising set-up's start: fetches the remote configuration once a run, writes its
// values into RemoteValues and into the placement sequencer's remote fields (or fixed
// defaults when no fresh configuration arrived), and only then switches the ad machinery
// on. Its object is made by the "Splash" scene and kept across scene loads (made
// persistent at once there; awake keeps any other root it sits under). Its RemoteScript
// defaults to the RemoteValues of its own object.
//
// The placement sequencer (AdsLoader, AdManager) waits on an inactive child with its
// behaviour disabled; the remote fields are applied here and handed to it when it is
// switched on. In random-ads mode the timer (RandomSequence) is enabled instead.

#include "core/core.h"

#include <string>

namespace kb {

class AdIds;
class AdsLoader;
class RandomAds;
class RemoteConfig;
class RemoteValues;

class AdsLinker : public Behaviour {
    KB_BEHAVIOUR(AdsLinker)
public:
    static inline Handle<AdsLinker> instance;

    RemoteValues* RemoteScript = nullptr;
    AdsLoader* AdManager = nullptr;
    AdIds* AdsScript = nullptr;
    RandomAds* RandomSequence = nullptr;

    // The sequencer's remote fields, handed to AdManager when it is switched on.
    std::string DefaultAdsSequenceTemplete =
        "0,1,2,3,1,2,0,3,0,1,2,3,2,0,1,3,2,1,0,3,0,1,2,3,2,0,1,3,0,1,2,3,0,2,1,3";
    std::string RemoteSettingSequence;
    bool PrimaryStatus = true;
    bool SecondaryStatus = true;
    bool TertiaryStatus = true;

    // What the fetch gave: "" until ApplyRemoteSettings ran, then "server", "cached" or
    // "default" (scripts and tests read it).
    std::string remoteOrigin;

    void awake() override;

    // Runs when the remote configuration reports a completed fetch. Only a server answer
    // is applied; a cached or default one writes the fixed values.
    void ApplyRemoteSettings(const RemoteConfig& config);

private:
    void applyFixedValues();
    void startSequencer(bool randomAds);
};

} // namespace kb
