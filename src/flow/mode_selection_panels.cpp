#include "flow/mode_selection_panels.h"

#include "core/core.h"

namespace kb {

// Replaced by the builder of the mode selection and the level maps.
void buildModeSelectionPanels(Scene&, GameObject&, UIManager&) {
    Log::info("mode selection: not built in this version");
}

} // namespace kb
