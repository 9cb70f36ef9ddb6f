// The note language of parameter files: "A4", "F#3+A3+D4:4", "E5:0.5@0.7", "r:2", "x".
#pragma once

#include <string_view>
#include <vector>

namespace eng {

// A note name ("A4", "F#3", "Bb5") as a frequency; false when it isn't one.
bool NoteFrequency(std::string_view note, float& hz);

struct Note {
    std::vector<float> freqs;  // empty: a rest
    float beats = 1;
    float velocity = 1;
};

// PITCH[+PITCH…][:BEATS][@VELOCITY]; "r" or "-" rests, "x" strikes `ownFreq`.
bool ParseNote(std::string_view token, float ownFreq, Note& n);

}  // namespace eng
