// The small synthesiser behind the game's own sounds: one oscillator a voice (sine, square,
// triangle, saw or noise) with a frequency sweep and vibrato, an attack/decay/sustain/release
// envelope and a resonant filter, rendered note by note into a sample buffer; plus an echo.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
bool WaveFromName(std::string_view name, Wave& out);

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.1f;     // seconds from full level to the sustain level
    float sustain = 0.7f;   // level held while the note is down, 0 … 1
    float release = 0.1f;   // seconds to silence after the note ends

    // Level `t` seconds into a note held for `gate` seconds.
    float Level(float t, float gate) const;
};

struct FilterSpec {
    enum class Type { None, LowPass, HighPass, BandPass };
    Type type = Type::None;
    float cutoff = 1000;   // Hz at the note's start
    float cutoffEnd = -1;  // Hz at the note's end; below 0: no sweep
    float q = 0.707f;      // resonance
};

struct VoiceSpec {
    Wave wave = Wave::Sine;
    float freq = 440;
    float freqEnd = -1;      // below 0: no sweep
    bool expSweep = true;    // sweep evenly in pitch rather than in Hz
    float sweepTime = -1;    // seconds the sweep takes; below 0: the whole note with its release
    float duty = 0.5f;       // square waves: the high part of a cycle
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // semitones
    Envelope env;
    FilterSpec filter;
    float volume = 1;
    float pan = 0;      // -1 left … 1 right (stereo buffers only)
    uint32_t seed = 1;  // noise
};

// Adds one note into `out` (interleaved, `channels` a frame) from frame `start`, held for
// `gate` seconds and then released. With `wrap`, what runs past the end continues at the
// beginning, so a loop's last notes ring into its first bar.
void RenderVoice(const VoiceSpec& v, float gate, float velocity, long start,
                 std::vector<float>& out, int channels, bool wrap);

struct EchoSpec {
    float delay = 0;     // seconds; 0 = no echo
    float feedback = 0;  // 0 … 0.95
    float mix = 0;       // level of the echoes
    float TailSeconds() const;
};

// Echo over the whole buffer; with `wrap` the echoes of the end fall on the beginning.
void ApplyEcho(const EchoSpec& e, std::vector<float>& buf, int channels, bool wrap);

}  // namespace eng
