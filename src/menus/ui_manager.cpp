#include "menus/ui_manager.h"

namespace kb {

KB_REGISTER(UIManager, KB_INSTANCE(instance))

// Replaced by the garage hub's behaviour.
void UIManager::awake() {
    if (!instance) instance = this;
}
void UIManager::onEnable() {}
void UIManager::updateEarning() {}
void UIManager::Cutscene() {}
void UIManager::DailyRewardOn() {}

} // namespace kb
