#pragma once
// The garage's mode-selection panel and its three level maps (lessons, parking, licence),
// built from data/level_maps.json.

namespace kb {

class GameObject;
class Scene;
class UIManager;

// Builds the mode-selection panel and the lesson, parking and licence maps under `canvas`,
// all hidden, and stores them in the hub's modeSelectionPanel, lessonPanel,
// parkingLevelsPanel and licensePanel. Also gives LoadingPanel the maps' level environments.
void buildModeSelectionPanels(Scene& scene, GameObject& canvas, UIManager& hub);

} // namespace kb
