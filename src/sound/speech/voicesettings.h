#pragma once

#include <algorithm>

namespace sound {

// How the announcements sound; the voice-adjustment dialog edits these, and
// the program's .ini keeps them in its [voice] group.
struct VoiceSettings {
    static constexpr int minimumRate = 80; // words per minute
    static constexpr int maximumRate = 450;
    static constexpr int defaultRate = 175;
    static constexpr int minimumPitch = 0; // base pitch; 50 is the voice's own
    static constexpr int maximumPitch = 100;
    static constexpr int defaultPitch = 50;
    static constexpr int minimumVolume = 0; // percent of the voice's own loudness
    static constexpr int maximumVolume = 200;
    static constexpr int defaultVolume = 100;

    int rate = defaultRate;
    int pitch = defaultPitch;
    int volume = defaultVolume;

    // Each value brought into its range.
    constexpr VoiceSettings clamped() const
    {
        return {std::clamp(rate, minimumRate, maximumRate),
                std::clamp(pitch, minimumPitch, maximumPitch),
                std::clamp(volume, minimumVolume, maximumVolume)};
    }
    friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

} // namespace sound
