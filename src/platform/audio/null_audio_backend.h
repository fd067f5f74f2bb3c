#pragma once
// The backend of headless runs and tests: plays nothing and records what the game
// played, with the volume it would have been heard at.

#include "audio/audio_backend.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb {

class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string source; // path of the source's object
        std::string clip;
        float volume = 1;        // the source's volume x the one-shot's scale
        float audibleVolume = 1; // that x the listener volume, 0 when muted
        bool oneShot = false;
        bool loop = false;
    };

    // A backend that keeps no record drops plays at once (a headless run's, which nothing
    // reads): a record grows with every play.
    explicit NullAudioBackend(bool keepRecord = true) : keepRecord_(keepRecord) {}

    void play(const AudioSource& source, const AudioClip& clip, float volumeScale,
              bool oneShot) override;
    void stop(const AudioSource& source) override;
    void pause(const AudioSource& source) override;
    void resume(const AudioSource& source) override;

    const std::vector<Played>& played() const { return played_; }
    // How many times a clip was started (plays and one-shots).
    int timesPlayed(std::string_view clip) const;
    int stops() const { return stops_; }
    int pauses() const { return pauses_; }
    int resumes() const { return resumes_; }
    void clear();

private:
    std::vector<Played> played_;
    bool keepRecord_;
    int stops_ = 0;
    int pauses_ = 0;
    int resumes_ = 0;
};

} // namespace kb
