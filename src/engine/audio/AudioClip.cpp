#include "engine/audio/AudioClip.h"

#include <cmath>

namespace eng {

std::vector<float> ResampleToMixRate(const std::vector<float>& samples, int channels,
                                     int fromRate) {
    if (fromRate == kAudioSampleRate || fromRate <= 0 || channels <= 0) return samples;
    size_t inFrames = samples.size() / size_t(channels);
    if (inFrames == 0) return {};
    double ratio = double(fromRate) / kAudioSampleRate;
    size_t outFrames = size_t(std::llround(double(inFrames) / ratio));
    std::vector<float> out(outFrames * size_t(channels));
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = double(i) * ratio;
        size_t a = size_t(pos);
        if (a >= inFrames) a = inFrames - 1;
        size_t b = a + 1 < inFrames ? a + 1 : a;
        float t = float(pos - double(a));
        for (int c = 0; c < channels; ++c) {
            float va = samples[a * size_t(channels) + size_t(c)];
            float vb = samples[b * size_t(channels) + size_t(c)];
            out[i * size_t(channels) + size_t(c)] = va + (vb - va) * t;
        }
    }
    return out;
}

}  // namespace eng
