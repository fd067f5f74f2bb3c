#pragma once
// The store notice: a small panel at the top of the screen that tells the player, once a
// run, that progress cannot be saved or that a damaged save was moved aside (the store's
// problems(), see prefs/prefs.h). The app keeps it on a persistent object with a canvas
// above every scene's, so that it shows over whatever scene is loaded. A notice stays up
// for showSeconds of real time, or until the panel is tapped; taps elsewhere reach the
// controls beneath. Each notice is also written to the log as it is shown.

#include "core/core.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kb {

struct PrefProblem;
class Text;

class StoreNotice : public Behaviour {
    KB_BEHAVIOUR(StoreNotice)
public:
    GameObject* panel = nullptr; // active while a notice is up; its Button calls Dismiss
    Text* message = nullptr;
    float showSeconds = 6;
    // The panel's size in canvas units and the text's largest font size: a long text (a
    // long path) is set smaller so that it stays within two lines of the panel.
    static constexpr float kPanelWidth = 1000;
    static constexpr int kFontSize = 28;
    static constexpr int kSmallestFontSize = 16;
    // Called with each notice's text as it is shown (a headless run prints it).
    std::function<void(const std::string&)> onShown;

    // The game's words for a problem.
    static std::string textFor(const PrefProblem& problem);
    // The font size that fits `text` into the panel (glyphs taken as 0.58 em wide).
    static int fontSizeFor(const std::string& text);

    void awake() override;
    void update() override;
    void Dismiss();
    // The notice on screen now, or empty.
    const std::string& shown() const { return shown_; }

private:
    void show(std::string text);

    std::size_t seen_ = 0;             // problems already taken from the store
    std::vector<std::string> waiting_; // taken, not yet shown (one at a time)
    std::string shown_;
    double hideAt_ = 0;
};

} // namespace kb
