#pragma once
// The parts of an autopilot fixture scene that every such test needs: a canvas with the
// on-screen controls (buttons, wheel and joystick), the dashboard with its engine-start
// button, and a rule monitor with its strip.

#include "core/core.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "rules/pelmora_notification.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/vehicle.h"

namespace kb::test {

inline GameObject& pilotWidget(Scene& s, GameObject& parent, const char* name, Vec2 at) {
    GameObject& o = s.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = {80, 80};
    o.addComponent<Image>();
    return o;
}

struct PilotControls {
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Dashboard* dashboard = nullptr; // null when built without one
};

inline PilotControls buildPilotControls(Scene& s, bool withDashboard = true) {
    PilotControls out;
    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    GameObject& panel = pilotWidget(s, canvas, "Controls", {0, 0});
    auto& controls = panel.addComponent<MobileControls>();
    controls.gas = &pilotWidget(s, panel, "Gas", {300, -200}).addComponent<ControlButton>();
    controls.brake = &pilotWidget(s, panel, "Brake", {200, -200}).addComponent<ControlButton>();
    controls.left = &pilotWidget(s, panel, "Left", {-300, -200}).addComponent<ControlButton>();
    controls.right = &pilotWidget(s, panel, "Right", {-200, -200}).addComponent<ControlButton>();
    controls.steeringWheel =
        &pilotWidget(s, panel, "Wheel", {-250, -100}).addComponent<SteeringWheel>();
    controls.joystick = &pilotWidget(s, panel, "Stick", {-250, 0}).addComponent<Joystick>();
    out.canvas = &canvas;
    out.panel = &panel;
    if (!withDashboard) return out;
    GameObject& dash = pilotWidget(s, canvas, "Dashboard", {0, 200});
    auto& d = dash.addComponent<Dashboard>();
    d.controllerButtons = &panel;
    d.engineStartButton = &pilotWidget(s, dash, "EngineStart", {0, 0}).addComponent<Button>();
    out.dashboard = &d;
    return out;
}

inline PelmoraNotification& buildRuleMonitor(Scene& s) {
    GameObject& rules = s.createObject("Rules");
    auto& monitor = rules.addComponent<PelmoraNotification>();
    monitor.dialouge = &s.createObject("Strip", &rules);
    monitor.dialouge->addComponent<Image>();
    monitor.dialougeText = &s.createObject("StripText", &rules);
    monitor.dialougeText->addComponent<Text>();
    return monitor;
}

// The gameplay manager of an autopilot scene: its loading panel, parking bar and counter,
// one start point at the origin and the player car's template; the test adds the missions.
inline GamePlayManager& buildPilotManager(Scene& s) {
    GameObject& root = s.createObject("Manager");
    auto& manager = root.addComponent<GamePlayManager>();
    manager.loadingPanel = &s.createObject("Loading", &root);
    manager.loadingPanel->setActive(false);
    GameObject& bar = s.createObject("ParkingBar", &root);
    manager.parkingBar = &bar.addComponent<Image>();
    s.createObject("Fill", &bar).addComponent<Image>().fillAmount = 0;
    bar.setActive(false);
    GameObject& count = s.createObject("ParkingCount", &root);
    s.createObject("Label", &count).addComponent<Text>();
    manager.parkingCount = &count;

    GameObject& start = s.createObject("Start");
    manager.spawnPos.push_back(&start.transform);
    manager.cars.push_back(
        ObjectTemplate{"Car", [](Scene& sc, GameObject* parent) -> GameObject& {
                           GameObject& car = buildCar(sc, parent, CarSpec{});
                           car.setActive(false); // placed at the start point before it wakes
                           car.getComponent<VehicleController>()->isPlayer = true;
                           auto& triggers = car.addComponent<TriggeringManager>();
                           triggers.camLerpPostion = &sc.createObject("Views", &car);
                           sc.createObject("View0", triggers.camLerpPostion)
                               .transform.setLocalPosition({0, 3, -8});
                           return car;
                       }});
    return manager;
}

} // namespace kb::test
