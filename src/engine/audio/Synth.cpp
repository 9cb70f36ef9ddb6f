#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kFs = float(kAudioSampleRate);

// Rounds off the corners of square and saw waves so high notes don't alias into whistles.
float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0;
}

struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1, tuned = -1;
    void Tune(float cutoff, float q) {
        if (cutoff == tuned) return;
        tuned = cutoff;
        float g = std::tan(float(kTau / 2) * std::clamp(cutoff, 20.f, kFs * 0.45f) / kFs);
        k = 1.f / std::max(q, 0.1f);
        a1 = 1.f / (1.f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float x, FilterSpec::Type type) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterSpec::Type::LowPass:
                return v2;
            case FilterSpec::Type::HighPass:
                return x - k * v1 - v2;
            case FilterSpec::Type::BandPass:
                return v1;
            default:
                return x;
        }
    }
};

float Sweep(float from, float to, float u, bool exponential) {
    if (to < 0) return from;
    u = std::clamp(u, 0.f, 1.f);
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

}  // namespace

bool WaveFromName(std::string_view n, Wave& out) {
    if (n == "sine")
        out = Wave::Sine;
    else if (n == "square")
        out = Wave::Square;
    else if (n == "triangle")
        out = Wave::Triangle;
    else if (n == "saw")
        out = Wave::Saw;
    else if (n == "noise")
        out = Wave::Noise;
    else
        return false;
    return true;
}

float Envelope::Level(float t, float gate) const {
    auto held = [&](float s) {
        if (s < attack) return attack > 0 ? s / attack : 1.f;
        float x = decay > 0 ? std::min((s - attack) / decay, 1.f) : 1.f;
        float fall = (1 - x) * (1 - x);  // quick at first, then settling, like a struck string
        return sustain + (1 - sustain) * fall;
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    if (release <= 0) return 0;
    float x = (t - gate) / release;
    if (x >= 1) return 0;
    return held(gate) * (1 - x) * (1 - x);
}

void RenderVoice(const VoiceSpec& v, float gate, float velocity, long start,
                 std::vector<float>& out, int channels, bool wrap) {
    const long total = long(out.size()) / channels;
    if (total <= 0) return;
    const float length = gate + std::max(0.f, v.env.release);
    const long frames = long(std::ceil(length * kFs));
    const float sweepTime = v.sweepTime > 0 ? v.sweepTime : length;
    float gains[2] = {1, 1};
    if (channels == 2) {
        gains[0] = std::min(1.f, 1.f - v.pan);
        gains[1] = std::min(1.f, 1.f + v.pan);
    }
    double phase = 0;
    uint32_t noise = v.seed ? v.seed : 0x9E3779B9u;
    Svf filter;
    const float amp = v.volume * velocity;
    for (long i = 0; i < frames; ++i) {
        long at = start + i;
        if (at >= total) {
            if (!wrap) break;
            at %= total;
        }
        if (at < 0) continue;
        float t = float(i) / kFs;
        float env = v.env.Level(t, gate);
        float f = Sweep(v.freq, v.freqEnd, t / sweepTime, v.expSweep);
        if (v.vibratoDepth != 0 && v.vibratoRate > 0)
            f *= std::pow(2.f, v.vibratoDepth / 12.f * std::sin(float(kTau) * v.vibratoRate * t));
        double dt = std::clamp(double(f) / kFs, 0.0, 0.5);
        float s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = float(std::sin(kTau * phase));
                break;
            case Wave::Square:
                // Less than half high sits off centre; taking the mean off keeps the mix centred.
                s = (phase < v.duty ? 1.f : -1.f) + PolyBlep(phase, dt) -
                    PolyBlep(std::fmod(phase + 1.0 - v.duty, 1.0), dt) - (2 * v.duty - 1);
                break;
            case Wave::Triangle:
                s = float(4.0 * std::fabs(phase - 0.5) - 1.0);
                break;
            case Wave::Saw:
                s = float(2.0 * phase - 1.0) - PolyBlep(phase, dt);
                break;
            case Wave::Noise:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                s = float(noise) / 2147483648.f - 1.f;
                break;
        }
        phase += dt;
        if (phase >= 1) phase -= 1;
        if (v.filter.type != FilterSpec::Type::None) {
            filter.Tune(Sweep(v.filter.cutoff, v.filter.cutoffEnd, t / length, true), v.filter.q);
            s = filter.Process(s, v.filter.type);
        }
        s *= env * amp;
        for (int c = 0; c < channels; ++c)
            out[size_t(at) * size_t(channels) + size_t(c)] += s * gains[c];
    }
}

float EchoSpec::TailSeconds() const {
    if (delay <= 0 || mix <= 0) return 0;
    float fb = std::clamp(feedback, 0.f, 0.95f);
    int repeats = fb > 0 ? int(std::ceil(std::log(0.001f) / std::log(fb))) : 1;
    return delay * float(std::clamp(repeats, 1, 40));
}

void ApplyEcho(const EchoSpec& e, std::vector<float>& buf, int channels, bool wrap) {
    if (e.delay <= 0 || e.mix <= 0 || buf.empty()) return;
    const long n = long(buf.size()) / channels;
    const long d = std::max(1L, long(std::lround(e.delay * kFs)));
    const float fb = std::clamp(e.feedback, 0.f, 0.95f);
    std::vector<float> wet(buf.size(), 0.f);
    if (!wrap) {
        for (long i = d; i < n; ++i)
            for (int c = 0; c < channels; ++c) {
                size_t src = size_t(i - d) * size_t(channels) + size_t(c);
                wet[size_t(i) * size_t(channels) + size_t(c)] = buf[src] + fb * wet[src];
            }
    } else {
        // Going round the loop a few times lets the echoes settle into their steady state.
        long rounds = 2 + long(std::ceil(e.TailSeconds() * kFs / double(n)));
        for (long k = 0; k < rounds * n; ++k) {
            long i = k % n, j = ((k - d) % n + n) % n;
            for (int c = 0; c < channels; ++c) {
                size_t src = size_t(j) * size_t(channels) + size_t(c);
                float feedback = k >= d ? fb * wet[src] : 0.f;
                wet[size_t(i) * size_t(channels) + size_t(c)] =
                    (k >= d ? buf[src] : 0.f) + feedback;
            }
        }
    }
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += e.mix * wet[i];
}

}  // namespace eng
