// The traffic light's tick, its lamps and its one judgement of the player's car.

#include "rules/traffic_light_manager.h"

#include "physics/collider.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "rules/pelmora_notification.h"

namespace kb {

KB_REGISTER(TrafficLightManager, KB_OP(ChangeColor), KB_OP(Green), KB_OP(Yellow), KB_OP(Red),
            KB_FIELD(halt), KB_FIELD(forward), KB_FIELD(backward), KB_FIELD(isTriggerd),
            KB_FIELD(val))

namespace {

// A lamp glows through its second material. A lamp wired without one is scene data gone
// wrong: materialAt logs it and the light keeps cycling the other lamps.
void setGlow(MeshRenderer* lamp, const char* which, bool on) {
    if (!lamp) {
        Log::error(std::string("TrafficLightManager: no ") + which + " lamp wired");
        return;
    }
    Material* glow = lamp->materialAt(TrafficLightManager::kGlowMaterial);
    if (!glow) return;
    if (on)
        glow->enableKeyword(TrafficLightManager::kGlowKeyword);
    else
        glow->disableKeyword(TrafficLightManager::kGlowKeyword);
}

void setHalt(GameObject* halt, bool active) {
    if (halt)
        halt->setActive(active);
    else
        Log::error("TrafficLightManager: no halt object wired; traffic is not held");
}

} // namespace

void TrafficLightManager::start() {
    for (MeshRenderer* lamp : {greenLight, yellowLight, redLight})
        if (lamp && int(lamp->materials.size()) > kGlowMaterial)
            lamp->materials[std::size_t(kGlowMaterial)].reserveKeywords(1); // glows in play
    // In start rather than onEnable: a light switched off and on again keeps one tick.
    invokeRepeating("ChangeColor", 0, kTickSeconds);
}

void TrafficLightManager::lightFor(std::int32_t phase) {
    switch (phase) {
    case 0:
        Green();
        break;
    case 1:
        Yellow();
        break;
    case 2:
        Red();
        break;
    default:
        break; // 3 only ever follows a lit red; nothing to light
    }
}

void TrafficLightManager::ChangeColor() {
    if (forward) {
        lightFor(val);
        ++val;
        if (val == 3) forward = false;
    } else {
        --val;
        lightFor(val);
        if (val == 0) forward = true;
    }
}

void TrafficLightManager::Green() {
    setHalt(halt, false);
    setGlow(greenLight, "green", true);
    setGlow(yellowLight, "yellow", false);
    setGlow(redLight, "red", false);
}

void TrafficLightManager::Yellow() {
    // halt stays as it is: set through the yellow after red, clear through the one before.
    setGlow(yellowLight, "yellow", true);
    setGlow(greenLight, "green", false);
    setGlow(redLight, "red", false);
}

void TrafficLightManager::Red() {
    setHalt(halt, true);
    setGlow(redLight, "red", true);
    setGlow(yellowLight, "yellow", false);
    setGlow(greenLight, "green", false);
}

void TrafficLightManager::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Car") || isTriggerd) return;
    isTriggerd = true;
    PelmoraNotification* monitor = PelmoraNotification::instance.get();
    if (!monitor) {
        Log::info("TrafficLightManager: no PelmoraNotification in this scene; traffic signal "
                  "report skipped");
        return;
    }
    if (val > 2)
        monitor->showAlertNotification("Not Followed Traffic Signal", TrafficSigns::TrafficSignal);
    else
        monitor->showAccomplishedNotification("Followed Traffic Signal",
                                              TrafficSigns::TrafficSignal);
}

} // namespace kb
