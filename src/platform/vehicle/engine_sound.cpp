/*
 * Turns the car's speed and pedal into the pitch and volume of a looping source. start() fills in
 * a missing car or source from the same object, and update() does nothing until it has both. Each
 * frame update() first settles whether the engine should be stopped, paused or sounding, then asks
 * revsAt() for the revs and glides pitch_ and volume_ towards the values they call for. Those two
 * fields carry the glide from frame to frame and fall back to idle while the engine is silent.
 */
#include "vehicle/engine_sound.h"

#include "audio/audio_source.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/math.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REGISTER(EngineSound, KB_FIELD(idlePitch), KB_FIELD(maxPitch), KB_FIELD(volumeScale),
            KB_FIELD(gears))

namespace {
constexpr float kRevsAfterChange = 0.4f; // where the revs land after an up-shift
}

float EngineSound::revsAt(float speedFraction, int gearCount) {
    // NaN would pass through clamp, so a non-finite share counts as standing still.
    const float s = std::clamp(std::isfinite(speedFraction) ? speedFraction : 0.0f, 0.0f, 1.0f);
    const int n = std::max(gearCount, 1);
    // Lower gears are shorter: gear i tops out at (i / n)^0.8 of the top speed.
    float low = 0;
    for (int i = 1; i <= n; ++i) {
        const float top = std::pow(float(i) / float(n), 0.8f);
        if (s <= top || i == n) {
            // Example with 5 gears at 0.3 of top speed: gear 1 ends at 0.276 and gear 2 at 0.480,
            // so within is about 0.12 and the revs are 0.4 + 0.6 * 0.12 = 0.47.
            const float within = top > low ? (s - low) / (top - low) : 1.0f;
            const float floor = i == 1 ? 0.0f : kRevsAfterChange;
            return std::clamp(floor + (1 - floor) * within, 0.0f, 1.0f);
        }
        low = top;
    }
    return 1;
}

void EngineSound::start() {
    if (!car) car = gameObject().getComponent<VehicleController>();
    if (!source) source = gameObject().getComponent<AudioSource>();
    if (!car || !source)
        Log::warning("EngineSound on '" + gameObject().path() + "': no " +
                     (car ? "AudioSource" : "VehicleController") + "; the engine stays silent");
    pitch_ = idlePitch;
    volume_ = idleVolume * volumeScale;
}

void EngineSound::update() {
    if (!car || !source) return;
    if (!car->isPlayer || !car->engineRunning()) {
        // A paused source is stopped too, or the unPause() below could later resume the old note.
        if (source->isPlaying() || source->isPaused()) source->stop();
        pitch_ = idlePitch;
        volume_ = idleVolume * volumeScale;
        return;
    }
    if (Time::timeScale() <= 0) {
        if (source->isPlaying()) source->pause();
        return;
    }
    if (source->isPaused()) source->unPause();

    const DriveInput in = car->currentInput();
    // In reverse the brake pedal is the one that drives the car.
    const float pedal = std::clamp(car->inReverse() ? in.brake : in.throttle, 0.0f, 1.0f);
    const float top = car->inReverse() ? car->reverseTopSpeedKmh : car->topSpeedKmh;
    const float revs = revsAt(top > 0 ? car->speedKmh() / top : 0.0f, gears);
    const float wantPitch = lerp(idlePitch, maxPitch, revs) + throttlePitch * pedal;
    // The weights add up to 1, so only full revs with full pedal reach fullVolume. Coasting at
    // full revs gives 0.25 + 0.55 * 0.4 = 0.47 with the defaults.
    const float wantVolume = std::clamp(volumeScale, 0.0f, 1.0f) *
                             lerp(idleVolume, fullVolume, 0.4f * revs + 0.6f * pedal);

    // Unscaled time: slow motion slows the car, not the ear.
    const float k = 1 - std::exp(-std::max(response, 0.0f) * Time::unscaledDeltaTime());
    if (!source->isPlaying()) {
        pitch_ = wantPitch; // an engine that just started needs no glide up from silence
        volume_ = wantVolume;
    } else {
        pitch_ += (wantPitch - pitch_) * k;
        volume_ += (wantVolume - volume_) * k;
    }
    source->pitch = pitch_;
    source->volume = volume_;
    // Played only after pitch and volume are set, so the first sound already has the right note.
    if (!source->isPlaying() && !source->clip.empty()) { // a car given no note stays silent
        source->loop = true;
        source->play();
    }
}

} // namespace kb
