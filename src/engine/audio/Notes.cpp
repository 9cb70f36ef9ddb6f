#include "engine/audio/Notes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

bool NoteFrequency(std::string_view s, float& hz) {
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (s.size() < 2) return false;
    char letter = char(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semi = semis[letter - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        semi++, i++;
    else if (s[i] == 'b')
        semi--, i++;
    if (i >= s.size()) return false;
    int octave = 0;
    bool neg = s[i] == '-';
    if (neg) i++;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        octave = octave * 10 + (s[i] - '0');
        if (octave > 10) return false;
    }
    if (neg) octave = -octave;
    int midi = (octave + 1) * 12 + semi;
    hz = 440.f * std::pow(2.f, float(midi - 69) / 12.f);
    return true;
}

bool ParseNote(std::string_view tok, float ownFreq, Note& n) {
    if (auto at = tok.find('@'); at != std::string_view::npos) {
        std::string v(tok.substr(at + 1));
        char* end = nullptr;
        n.velocity = std::strtof(v.c_str(), &end);
        if (v.empty() || *end || n.velocity < 0) return false;
        tok = tok.substr(0, at);
    }
    if (auto colon = tok.find(':'); colon != std::string_view::npos) {
        std::string b(tok.substr(colon + 1));
        char* end = nullptr;
        n.beats = std::strtof(b.c_str(), &end);
        if (b.empty() || *end || !(n.beats > 0)) return false;
        tok = tok.substr(0, colon);
    }
    if (tok == "r" || tok == "-") return true;
    while (!tok.empty()) {
        auto plus = tok.find('+');
        std::string_view p = tok.substr(0, plus);
        float hz;
        if (p == "x")
            hz = ownFreq;
        else if (!NoteFrequency(p, hz))
            return false;
        n.freqs.push_back(hz);
        tok = plus == std::string_view::npos ? std::string_view() : tok.substr(plus + 1);
    }
    return !n.freqs.empty();
}

}  // namespace eng
