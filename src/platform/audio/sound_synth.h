#pragma once
// Every sound of the game, made by code when the sound starts up: no sample files.
// The catalogue below is the one list of clip names and lengths; scene builders may
// take their AudioClip from soundClip(name) so that the length a source keeps time by
// is the length that sounds.
//
// Effects end in silence; the loops (engine, music) are built on a circular timeline,
// so a note that rings past the end continues at the start and the loop point is
// inaudible.

#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kb {

struct SoundInfo {
    std::string_view name;
    float lengthSeconds = 0;
    bool loops = false; // made to be played looping
    std::string_view what;
};

// Every clip the synthesiser makes.
std::span<const SoundInfo> soundCatalogue();
// The catalogue entry of `name`, or null.
const SoundInfo* findSound(std::string_view name);
// {name, length} for a catalogued sound; an unknown name is logged and gives an empty
// clip (which sources refuse to play).
AudioClip soundClip(std::string_view name);

// One clip's samples at sampleRate (mono, peak below 1). An unknown name gives an empty
// buffer.
SampleBuffer synthesizeSound(std::string_view name, int sampleRate);

// Every catalogued clip, made once; immutable afterwards, so the mixer thread may read
// it freely.
class SoundBank {
public:
    SoundBank() = default;
    static SoundBank synthesize(int sampleRate);

    const SampleBuffer* find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }

private:
    std::map<std::string, SampleBuffer, std::less<>> clips_;
};

} // namespace kb
