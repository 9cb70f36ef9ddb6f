// A sound held in memory: interleaved float samples at the mixer's rate, mono or stereo.
// Clips are shared read-only between the sources that play them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // interleaved, `channels` values a frame
    int channels = 1;            // 1 or 2
    int sampleRate = kAudioSampleRate;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.f; }
    // Channel `c` of frame `i`; a mono clip answers the same value for both channels.
    float Sample(size_t i, int c) const {
        return samples[i * size_t(channels) + size_t(channels > 1 ? c : 0)];
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Interleaved samples at `fromRate` converted to the mixer's rate by linear interpolation.
std::vector<float> ResampleToMixRate(const std::vector<float>& samples, int channels, int fromRate);

}  // namespace eng
