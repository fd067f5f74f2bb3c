// The per-frame work the game adds to the on-screen driving controls (DrivingControls:
// the seat-belt rule, the brake's damping while held, the brake's place for the stored
// hand), beside the package's own per-frame reading of the same controls (MobileControls),
// both in the "Day" lesson with the prompts answered and the brake held.

#include "lesson_run.h"

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "rules/customize_level.h"
#include "rules/driving_controls.h"
#include "state/keys.h"
#include "vehicle/control_button.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <benchmark/benchmark.h>

namespace {

// The Day lesson with the engine running, the belt fastened and the brake held; false when
// the scene or its controls are missing.
bool braking(kb::Game& game) {
    kb::Engine& e = game.engine();
    if (!e.hasScene("Day")) return false;
    game.prefs().setFloat(kb::keys::Mode, 0);
    game.prefs().setFloat(kb::keys::SelectedLevel, 0);
    e.loadScene("Day");
    game.frame();
    kb::DrivingControls* controls = kb::DrivingControls::instance.get();
    kb::MobileControls* mobile = kb::MobileControls::instance.get();
    kb::VehicleController* car = kb::PlayerVehicle::active();
    if (!controls || !mobile || !mobile->brake || !car) return false;
    car->startEngine();
    controls->setSeatBelt();
    mobile->brake->press();
    game.frame();
    return true;
}

void BM_DrivingControlsUpdate(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{kb::bench::headlessOptions(), kb::Settings{}};
    if (!braking(game)) {
        state.SkipWithError("no Day scene with driving controls");
        return;
    }
    kb::DrivingControls& controls = *kb::DrivingControls::instance;
    for (auto _ : state)
        controls.update();
}
BENCHMARK(BM_DrivingControlsUpdate);

// The bare baseline: the package's own per-frame reading of the same on-screen controls.
void BM_MobileControlsUpdate(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{kb::bench::headlessOptions(), kb::Settings{}};
    if (!braking(game)) {
        state.SkipWithError("no Day scene with driving controls");
        return;
    }
    kb::MobileControls& controls = *kb::MobileControls::instance;
    for (auto _ : state)
        controls.update();
}
BENCHMARK(BM_MobileControlsUpdate);

} // namespace
