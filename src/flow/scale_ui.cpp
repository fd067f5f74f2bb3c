#include "flow/scale_ui.h"

#include "tween/tween.h"

namespace kb {

KB_REGISTER(ScaleUI, KB_OP(ToScaleOne), KB_OP(ToScaleZero), KB_FIELD(id1), KB_FIELD(id2))

void ScaleUI::awake() {
    rect = transform().localScale();
}

void ScaleUI::ToScaleOne(float smooth) {
    // Unscaled: the level maps animate while the game clock is paused.
    id1 = Tween::scale(gameObject(), Vec3{1, 1, 1}, smooth)
              .setEase(Ease::InOutQuad)
              .setIgnoreTimeScale()
              .id();
}

void ScaleUI::ToScaleZero(float smooth) {
    id2 = Tween::scale(gameObject(), Vec3{0, 0, 0}, smooth)
              .setEase(Ease::InOutQuad)
              .setIgnoreTimeScale()
              .id();
}

} // namespace kb
