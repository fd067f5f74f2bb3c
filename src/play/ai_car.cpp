/*
 * Turns each request into a delayed call by name; that call clears its own pending duplicates and
 * writes the animator's bool.
 */
#include "play/ai_car.h"

#include "render/animator.h"

namespace kb {

KB_REGISTER(AiCar, KB_OP(OnAIBoolTrue), KB_OP(TrueAI), KB_OP(OnAIBoolFalse), KB_OP(FalseAI))

void AiCar::OnAIBoolTrue() {
    invoke("TrueAI", kDelaySeconds);
}

void AiCar::TrueAI() {
    // Cancels only its own name: true asked at 0 s and false at 2 s still give true at 5 s, false
    // at 7 s.
    cancelInvoke("TrueAI");
    setFlag(true);
}

void AiCar::OnAIBoolFalse() {
    invoke("FalseAI", kDelaySeconds);
}

void AiCar::FalseAI() {
    cancelInvoke("FalseAI");
    setFlag(false);
}

void AiCar::setFlag(bool value) {
    if (Animator* animator = gameObject().getComponent<Animator>()) {
        animator->setBool("isAI", value);
        return;
    }
    Log::warning(std::string(className()) + " on '" + gameObject().path() +
                 "': no animator on the object; \"isAI\" not set");
}

} // namespace kb
