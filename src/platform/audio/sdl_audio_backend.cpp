#include "audio/sdl_audio_backend.h"

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "core/log.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace kb {

namespace {

// The ALSA library prints every problem of its device search on stderr ("ALSA lib ...
// cannot find card"), a dozen lines on a machine without sound. Its handler is taken over
// while SDL looks for a device, and what it said is summed up in one log line.
std::atomic<int> gAlsaProblems{0};
char gAlsaFirst[160] = {};

void countAlsaProblem(const char*, int, const char*, int, const char* format, ...) {
    if (gAlsaProblems.fetch_add(1) == 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(gAlsaFirst, sizeof gAlsaFirst, format, args);
        va_end(args);
    }
}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// Quiets the ALSA library if this machine has it (SDL opens the same library later).
void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&countAlsaProblem);
}

void summariseAlsa() {
    const int problems = gAlsaProblems.exchange(0);
    if (problems > 0)
        Log::info("SdlAudioBackend: the ALSA library reported " + std::to_string(problems) +
                  " problem" + (problems == 1 ? "" : "s") +
                  " while looking for a device (first: " + std::string(gAlsaFirst) + ")");
}

} // namespace

SdlAudioBackend::SdlAudioBackend(const Options& options) : mixer_(options.sampleRate) {
    mixer_.setMuted(options.muted);
    quietAlsa();
    struct Summary {
        ~Summary() { summariseAlsa(); }
    } summary;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        Log::warning("SdlAudioBackend: no audio (" + error_ + "); the game runs silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(std::clamp(options.bufferFrames, 64, 8192));
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error_ = SDL_GetError();
        if (error_.empty()) error_ = "no device";
        Log::warning("SdlAudioBackend: no audio device opened (" + error_ +
                     "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The clips exist before the callback first runs and outlive the device.
    const auto began = std::chrono::steady_clock::now();
    bank_ = SoundBank::synthesize(options.sounds, mixer_.sampleRate());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info("SdlAudioBackend: sound on '" + std::string(driver ? driver : "?") + "', " +
              std::to_string(have.freq) + " Hz stereo, " + std::to_string(have.samples) +
              " frames a block; " + std::to_string(bank_.size()) + " clips made in " +
              std::to_string(ms) + " ms" + (options.muted ? "; muted" : ""));
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for a running callback
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // A frame is two floats, 8 bytes, so a 4096-byte stream is 512 frames.
    backend->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void SdlAudioBackend::setMuted(bool muted) {
    mixer_.setMuted(muted);
}

int SdlAudioBackend::trackedSources() const {
    return int(std::count_if(std::begin(tracked_), std::end(tracked_),
                             [](const Tracked& t) { return t.used; }));
}

// A slot whose source was destroyed yields null from its handle and matches nothing here; it stays
// taken until frame() clears it.
int SdlAudioBackend::channelOf(const AudioSource& source) const {
    for (int i = 0; i < AudioMixer::kChannels; ++i)
        if (tracked_[i].used && tracked_[i].source.get() == &source) return i;
    return -1;
}

// Call only after channelOf() has returned -1, or one source would hold two channels. Returns -1
// when every slot is taken.
int SdlAudioBackend::claimChannel(const AudioSource& source) {
    for (int i = 0; i < AudioMixer::kChannels; ++i)
        if (!tracked_[i].used) {
            // The handle only reads the source; the backend never changes it.
            tracked_[i].source = Handle<AudioSource>(const_cast<AudioSource*>(&source));
            tracked_[i].used = true;
            return i;
        }
    return -1;
}

// Forgets the source but sends the mixer nothing; if the channel may still sound, stop it first.
void SdlAudioBackend::release(int channel) {
    tracked_[channel].used = false;
    tracked_[channel].source.reset();
}

void SdlAudioBackend::sendParameters(int channel, const AudioSource& source) {
    mixer_.setChannel(channel, source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f),
                      source.pitch);
}

void SdlAudioBackend::play(const AudioSource& source, const AudioClip& clip, float volumeScale,
                           bool oneShot) {
    if (device_ == 0) return;
    const SampleBuffer* samples = bank_.find(clip.name);
    if (!samples || samples->samples.empty()) {
        // The list of names already reported keeps a clip played every frame from flooding the
        // log.
        if (std::find(unknownClips_.begin(), unknownClips_.end(), clip.name) ==
            unknownClips_.end()) {
            unknownClips_.push_back(clip.name);
            Log::warning("SdlAudioBackend: no sound made for clip '" + clip.name +
                         "'; it plays silently");
        }
        return;
    }
    // A source that already has a channel keeps it, so its plays and one-shots all go to the same
    // one.
    int channel = channelOf(source);
    if (channel < 0) channel = claimChannel(source);
    if (channel < 0) {
        if (!warnedFull_)
            Log::warning("SdlAudioBackend: " + std::to_string(AudioMixer::kChannels) +
                         " sources already sound; '" + clip.name + "' skipped");
        // One flag serves both this warning and the queue one below, and it is never reset:
        // whichever comes first is the only one logged.
        warnedFull_ = true;
        return;
    }
    sendParameters(channel, source); // before the play, so its first block is right
    if (!mixer_.play(channel, samples, volumeScale, oneShot, source.loop)) {
        if (!warnedFull_) Log::warning("SdlAudioBackend: command queue full; a play was dropped");
        warnedFull_ = true;
    }
}

void SdlAudioBackend::stop(const AudioSource& source) {
    const int channel = channelOf(source);
    if (channel < 0) return;
    // The queue keeps order: this stop reaches the mixer before any later play on the
    // channel, so the channel may be reused at once.
    mixer_.stop(channel);
    release(channel);
}

void SdlAudioBackend::pause(const AudioSource& source) {
    const int channel = channelOf(source);
    if (channel >= 0) mixer_.pause(channel);
}

void SdlAudioBackend::resume(const AudioSource& source) {
    const int channel = channelOf(source);
    if (channel >= 0) mixer_.resume(channel);
}

void SdlAudioBackend::frame() {
    if (device_ == 0) return;
    mixer_.setListenerVolume(AudioListener::volume());
    for (int i = 0; i < AudioMixer::kChannels; ++i) {
        if (!tracked_[i].used) continue;
        const AudioSource* source = tracked_[i].source.get();
        if (!source) { // destroyed while its clip still sounded
            // The source can no longer call stop() itself, and a looping clip would otherwise go
            // on sounding.
            mixer_.stop(i);
            release(i);
            continue;
        }
        sendParameters(i, *source);
        if (mixer_.channelIdle(i)) release(i); // its clip ran out
    }
}

} // namespace kb
