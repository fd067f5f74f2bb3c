#pragma once
// What the three level maps (lessons, parking, licence) share: a row of level buttons that
// shows cleared, current and locked levels, scrolls itself to the current level with a short
// animation, lets the player pick any reachable level and starts it with Drive. The maps
// differ only in the rules of their MapRules and in their panel of the garage hub.
//
// Level states: cleared (index below the cleared counter N: blue look, stripe filled),
// current (index N: yellow look after the reveal), locked (above N: lock look). The one level
// at yellow is the selection. Looks are shown and hidden by scale (1 shown, 0 hidden), and
// visibility tests compare the x scale exactly with 1 or 0.

#include "core/core.h"

#include <string_view>
#include <vector>

namespace kb {

class Image;
class Mission;
class Scrollbar;

class LevelMap : public Behaviour {
    KB_BEHAVIOUR(LevelMap)
public:
    std::vector<Mission*> levels;          // the map's level buttons in level order
    Scrollbar* horizontalScroll = nullptr; // the map's scroll position
    Image* demoImage = nullptr;            // invisible; its fill amount carries the scroll
    bool firstTime = false;                // the reveal has run since the map was created
    bool lerp = false;                     // the scroll animation is running
    // Carried from the map's design; nothing reads them.
    int clearedLevel = 0;
    int star = 0;
    float lastvalue = 0;

    void onEnable() override;
    void onDisable() override;
    // While the scroll animation runs, the scroll bar follows demoImage's fill amount.
    void fixedUpdate() override;

    void checkAnimate();
    void onlyForFirstLevel();
    // Marks every cleared level, then scrolls (also scheduled by name, next frame).
    void checkUnlockLevel();
    // Scrolls to the current level, or to level 0 when every level is cleared.
    void LerpToLevel();
    void selectLevel(int num);
    // Starts the selected level through the garage's loading panel. With every level cleared
    // and nothing tapped, the selection names no level: the wrap target (level 0) is played.
    void Drive();
    void back();

    // The cleared counter N of this map.
    int clearedCount() const;

protected:
    struct MapRules {
        std::string_view counterKey;     // the cleared counter N
        bool walkEveryEntry = false;     // selectLevel walks every entry, not 0 to 29
        bool wrapAtEntryCount = false;   // wrap at the entry count, not at 30
        bool activatesBlueLooks = false; // checkUnlockLevel activates the blue looks
        float revealLockSeconds = 0;     // lock look duration of the reveal
        int scrollAtOnceAt = -1;         // N at which checkAnimate also scrolls at once
    };
    virtual const MapRules& rules() const = 0;
    // The hub's panel of this map.
    virtual GameObject* panel() const = 0;

    // Click sound; the vehicle panel back in view (garage drawn again); this map closed.
    void backToVehicleSelection();

private:
    Routine scrollRoutine(float lerpAmount, int target);
    Mission* level(int index) const;
    int wrapLevel() const;
    int targetLevel() const;
    int selectableCount() const;
    void setGarageFarClip(float metres) const;
};

} // namespace kb
