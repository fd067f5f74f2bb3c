#pragma once
// The rule monitor of a gameplay scene. Every rule checker, the parking checks and the
// collision handler report here; it counts rules followed and broken for the level
// (GamePlayManager copies the counters into the store at the level's end) and shows
// each judgement: a strip with the message, tinted green (followed) or yellow (broken),
// the sign's picture, a good-job badge, a penalty panel, and a vibration per warning.
// It never ends a level.
// The file and class keep the registered name "PelmoraNotification" on purpose.

#include "core/core.h"
#include "rules/traffic_signs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Image;
class Text;

class PelmoraNotification : public Behaviour {
    KB_BEHAVIOUR(PelmoraNotification)
public:
    GameObject* testLevelDialouge = nullptr; // announces a test level (checkTest)
    GameObject* goodJob = nullptr;           // badge, 2.5 s after each followed rule
    GameObject* penaltyPanel = nullptr;      // shows a penalty for 2 s
    Text* penaltyText = nullptr;             // "-25" inside penaltyPanel
    Image* trafficSignImg = nullptr;         // sign picture beside the message
    std::string warningSprite;               // reverse-parking and collision warnings
    std::vector<std::string> signsSprites;   // by TrafficSigns value; 16 entries (0 to 15)
    Color green{0, 1, 0, 1};                 // strip tint for a followed rule
    Color yellow{1, 0.92f, 0.016f, 1};       // strip tint for a warning
    GameObject* dialouge = nullptr;          // the strip: an Image and a StripAnimation id "0"
    GameObject* dialougeText = nullptr;      // carries the Text that receives the message

    static inline Handle<PelmoraNotification> instance;

    std::int32_t noOfRulesUnFollowed = 0; // rules broken in this level
    std::int32_t noOfRulesFollowed = 0;   // rules followed in this level

    void awake() override;
    // Both counters back to 0 each time the monitor becomes active.
    void onEnable() override;

    // A broken rule: yellow strip, the sign's picture, +1 broken, vibration.
    void showAlertNotification(std::string_view msg, TrafficSigns sign);
    // A followed rule: badge, green strip, the sign's picture, +1 followed.
    void showAccomplishedNotification(std::string_view msg, TrafficSigns sign);
    // One spot of several parked: badge and green strip with picture 13; counts nothing.
    void showAccomplishedNotification(std::string_view msg);
    // Reverse-parking warning: warning picture, yellow strip, +1 broken, vibration.
    void showAlertReverseNotification(std::string_view msg);
    // Collision warning: as the reverse warning but counts nothing.
    void showAlertHitNotification(std::string_view msg);
    // Shows "-<penalty>" for 2 s. ALSO stops a pending badge hide: the badge then stays.
    void showPanelty(std::int32_t penalty);
    // Picture for a sign 0 to 15; any other value leaves the picture as it was.
    void checkSign(TrafficSigns sign);
    // Shows the test-level panel when the stored level index is 5, 10, 15, 20 or 25.
    void checkTest();

private:
    Routine wait();  // hides the penalty panel after 2 s
    Routine wait2(); // hides the badge after 2.5 s
    void showSignImage();
    void restartStrip(std::string_view msg, const Color& tint);
    void showWarning(std::string_view msg);
    void showGoodJob();
};

} // namespace kb
