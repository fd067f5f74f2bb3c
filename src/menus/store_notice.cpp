// The store notice panel (see store_notice.h).

#include "menus/store_notice.h"

#include "prefs/prefs.h"
#include "ui/text.h"

#include <algorithm>

namespace kb {

KB_REGISTER(StoreNotice, KB_OP(Dismiss))

std::string StoreNotice::textFor(const PrefProblem& problem) {
    // Each kind reads only its own field: reason for a failed save, copy for a damaged one.
    switch (problem.kind) {
    case PrefProblem::Kind::CannotSave:
        return "PROGRESS CANNOT BE SAVED: " + problem.reason;
    case PrefProblem::Kind::Damaged:
        return "YOUR SAVE WAS DAMAGED; A COPY IS KEPT AT " + problem.copy.string();
    case PrefProblem::Kind::InUse:
        return "THIS SAVE IS IN USE BY ANOTHER KERBSIDE";
    }
    return {};
}

// At size 28 a character counts as 16.24 units, so 104 characters fit the two-line budget of 1692
// and a 57-character word fits the 940-unit line. A 70-character path brings the size down to 23.
// Below 16 it never goes, even if the text is still too long. Lengths are in bytes, so non-ASCII
// text is set smaller.
int StoreNotice::fontSizeFor(const std::string& text) {
    constexpr float kGlyphEm = 0.58f;
    constexpr float kLineWidth = kPanelWidth - 60;
    std::size_t longestWord = 0, word = 0;
    for (char c : text) {
        word = c == ' ' ? 0 : word + 1;
        longestWord = std::max(longestWord, word);
    }
    int size = kFontSize;
    // Two lines for the whole text; one for its longest unbreakable run (a path).
    while (size > kSmallestFontSize &&
           (float(text.size()) * kGlyphEm * float(size) > 2 * kLineWidth * 0.9f ||
            float(longestWord) * kGlyphEm * float(size) > kLineWidth))
        --size;
    return size;
}

void StoreNotice::awake() {
    if (panel) panel->setActive(false);
}

void StoreNotice::update() {
    // Polled: a commit can start failing at any frame; a steady frame only compares sizes.
    if (const PrefStore* store = engine().service<PrefStore>()) {
        // seen_ counts the entries already taken, so each problem is queued once, in the store's
        // order.
        const auto& problems = store->problems();
        while (seen_ < problems.size())
            waiting_.push_back(textFor(problems[seen_++]));
    }
    const double now = engine().clock().unscaledTime;
    // Expiry comes before the next show, so a waiting notice replaces an expired one in the same
    // frame. Unscaled time keeps this running while the game is paused.
    if (!shown_.empty() && now >= hideAt_) Dismiss();
    if (shown_.empty() && !waiting_.empty()) {
        show(std::move(waiting_.front()));
        waiting_.erase(waiting_.begin());
    }
}

void StoreNotice::show(std::string text) {
    shown_ = std::move(text);
    hideAt_ = engine().clock().unscaledTime + showSeconds;
    if (message) {
        message->text = shown_;
        message->fontSize = fontSizeFor(shown_);
    }
    if (panel) panel->setActive(true);
    Log::warning(shown_);
    if (onShown) onShown(shown_);
}

// Reached by tap or by timeout. Clearing shown_ is what lets update bring up the next waiting
// notice.
void StoreNotice::Dismiss() {
    shown_.clear();
    if (panel) panel->setActive(false);
}

} // namespace kb
