#pragma once
// The garage's mode panel: the four modes (lessons, parking, self-creative, licence) with
// their progress, each opened when its unlock condition holds; a locked press shows the
// mode's unlock offer (a rewarded video where the build can play one, else how it opens). Parking
// opens with five cleared lessons, self-creative and licence with five cleared parking levels, or
// each by its ModeUnlock key. A mode once opened stays open.

#include "core/core.h"

#include <vector>

namespace kb {

class Image;
class Text;

class ModeSelection : public Behaviour {
    KB_BEHAVIOUR(ModeSelection)
public:
    static inline Handle<ModeSelection> instance;

    GameObject* popUpDialouge = nullptr; // message after a mode was opened by video
    Text* popUpText = nullptr;
    // Buttons of modes 0 to 3: child 0 the open look, child 1 the lock look, the last child
    // the unlock offer.
    std::vector<GameObject*> modeButtons;
    Image* lessonModeCompletionBar = nullptr;
    Image* parkingModeCompletionBar = nullptr;
    Image* selfCreativeCompletionBar = nullptr;
    Image* licenseModeCompletionBar = nullptr;
    Text* lessonModePercent = nullptr;
    Text* parkingModePercent = nullptr;
    Text* selfModePercent = nullptr;
    Text* licenseModePercent = nullptr;

    void awake() override;
    // Hides the offers, fills the progress bars, shows each mode's open or lock look.
    void onEnable() override;

    // The four mode buttons pass 0 to 3: opens the mode, or shows its unlock offer.
    void selectMode(int modeNum);
    // Back to the car panel.
    void back();
    // The unlock offer: asks for a rewarded video (UnlockMode pending).
    void watchVideoToUnlockMode();
    // The video was watched: the current mode opens for good.
    void afterWatchVideoModeComplete();
    // Hides the unlock offers of modes 1, 2 and 3.
    void hideLock();
    // Hides the unlock offer of mode 1; the argument is ignored.
    void hideLockInt(int ignored);

    // Whether mode `mode` is open now (0 always).
    static bool isOpen(int mode);

private:
    GameObject* modeButton(int mode) const;
    GameObject* buttonChild(int mode, int child) const; // -1: the last child
    void showOpenLook(int mode);
    void showLook(int mode, bool open); // the open look, else the lock look
    void showOffer(int mode);
};

} // namespace kb
