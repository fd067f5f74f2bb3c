// The self-creative scene while its course builder is not built: a camera, a canvas with
// the notice and a back button, and the scene's AudioManager for the click.

#include "scenes/self_creative_scene.h"

#include "core/core.h"
#include "menus/audio_manager.h"
#include "render/camera.h"
#include "scenes/ui_build.h"
#include "state/scene_names.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace kb {

using ui_build::fullScreen;
using ui_build::image;
using ui_build::label;
using ui_build::widget;

void buildSelfCreativeScene(Scene& s) {
    s.createObject("Camera").addComponent<Camera>().backgroundColor = {0.1f, 0.15f, 0.2f, 1};
    ui_build::audioManager(s, "music_menu");

    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    GameObject& panel = fullScreen(s, &canvas, "NotReady");
    image(panel, {0.05f, 0.08f, 0.12f, 1});
    label(s, &panel, "Title", {0, 200}, {1400, 100}, "SELF CREATIVE MODE", 64);
    label(s, &panel, "Notice", {0, 40}, {1400, 120}, kCourseBuilderNotReady, 48);

    GameObject& back = widget(s, &panel, "Back", {0, -220}, {360, 120});
    image(back, {0.15f, 0.55f, 0.25f, 1});
    label(s, &back, "Text", {0, 0}, {360, 120}, "BACK", 48);
    const Handle<GameObject> self(&back);
    back.addComponent<Button>().onClick.addListener([self] {
        if (!self) return;
        AudioManager::playClick();
        // Refused with a log line (and the scene stays) while the garage is not registered.
        self->engine().loadScene(sceneNames::Garage);
    });
}

} // namespace kb
