#include "engine/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/Notes.h"
#include "engine/audio/Synth.h"

namespace eng {
namespace {

using json = nlohmann::json;

// Longer than any sound of the game; guards against a slip like a tempo of 0.1.
constexpr float kMaxSeconds = 120;

float Num(const json& j, const char* key, float def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : def;
}

struct Reader {
    const std::string& name;
    bool Voice(const json& j, const std::string& where, VoiceSpec& v) const;
    void Warn(const std::string& where, const std::string& what) const {
        LogWarningF("Sound file '{}', {}: {}", name, where, what);
    }
};

bool Reader::Voice(const json& j, const std::string& where, VoiceSpec& v) const {
    static const std::set<std::string> known{
        "wave",        "freq",         "freqEnd", "sweep",  "sweepTime", "duty",
        "vibratoRate", "vibratoDepth", "attack",  "decay",  "sustain",   "release",
        "volume",      "pan",          "filter",  "seed",   "start",     "length",
        "notes",       "gate",         "arp",     "octave", "name"};
    if (!j.is_object()) {
        Warn(where, "not an object; left out");
        return false;
    }
    for (auto& [k, val] : j.items())
        if (!known.count(k)) Warn(where, "unknown field '" + k + "' ignored");
    std::string wave = j.value("wave", std::string("sine"));
    if (!WaveFromName(wave, v.wave)) {
        Warn(where, "unknown wave '" + wave + "'; left out");
        return false;
    }
    v.freq = std::clamp(Num(j, "freq", 440), 1.f, 20000.f);
    v.freqEnd = j.contains("freqEnd") ? std::clamp(Num(j, "freqEnd", 440), 1.f, 20000.f) : -1.f;
    v.expSweep = j.value("sweep", std::string("exp")) != "linear";
    v.sweepTime = Num(j, "sweepTime", -1);
    v.duty = std::clamp(Num(j, "duty", 0.5f), 0.05f, 0.95f);
    v.vibratoRate = std::max(0.f, Num(j, "vibratoRate", 0));
    v.vibratoDepth = Num(j, "vibratoDepth", 0);
    v.env.attack = std::max(0.f, Num(j, "attack", 0.005f));
    v.env.decay = std::max(0.f, Num(j, "decay", 0.1f));
    v.env.sustain = std::clamp(Num(j, "sustain", 0.7f), 0.f, 1.f);
    v.env.release = std::max(0.f, Num(j, "release", 0.1f));
    v.volume = std::max(0.f, Num(j, "volume", 1));
    v.pan = std::clamp(Num(j, "pan", 0), -1.f, 1.f);
    v.seed = uint32_t(Num(j, "seed", 1));
    if (auto f = j.find("filter"); f != j.end()) {
        std::string type = f->is_object() ? f->value("type", std::string()) : std::string();
        if (type == "lowpass")
            v.filter.type = FilterSpec::Type::LowPass;
        else if (type == "highpass")
            v.filter.type = FilterSpec::Type::HighPass;
        else if (type == "bandpass")
            v.filter.type = FilterSpec::Type::BandPass;
        else
            Warn(where, "filter type '" + type + "' unknown; no filter");
        if (f->is_object()) {
            v.filter.cutoff = std::clamp(Num(*f, "cutoff", 1000), 20.f, 20000.f);
            v.filter.cutoffEnd = f->contains("cutoffEnd")
                                     ? std::clamp(Num(*f, "cutoffEnd", 1000), 20.f, 20000.f)
                                     : -1.f;
            v.filter.q = std::clamp(Num(*f, "q", 0.707f), 0.1f, 20.f);
        }
    }
    return true;
}

}  // namespace

ClipPtr RenderSoundFile(std::string_view text, const std::string& name) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogErrorF("Sound file '{}' couldn't be read: not a JSON object", name);
        return nullptr;
    }
    Reader r{name};
    const int channels = j.value("channels", 1) == 2 ? 2 : 1;
    const bool loop = j.value("loop", false);
    const float tempo = Num(j, "tempo", 120);
    if (!(tempo > 0)) {
        LogErrorF("Sound file '{}' couldn't be read: tempo {} isn't positive", name, tempo);
        return nullptr;
    }
    const float beat = 60.f / tempo;

    struct Placed {
        VoiceSpec voice;
        float at, gate, velocity;
    };
    std::vector<Placed> notes;
    float end = 0;  // seconds, with releases

    if (auto layers = j.find("layers"); layers != j.end()) {
        if (!layers->is_array()) {
            LogErrorF("Sound file '{}' couldn't be read: \"layers\" isn't a list", name);
            return nullptr;
        }
        for (size_t i = 0; i < layers->size(); ++i) {
            const json& l = (*layers)[i];
            Placed p;
            p.voice.seed = uint32_t(i + 1);
            if (!r.Voice(l, "layer " + std::to_string(i), p.voice)) continue;
            p.at = std::max(0.f, Num(l, "start", 0));
            p.gate = std::max(0.f, Num(l, "length", 0.1f));
            p.velocity = 1;
            end = std::max(end, p.at + p.gate + p.voice.env.release);
            notes.push_back(p);
        }
    }
    float trackBeats = 0;
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) {
            LogErrorF("Sound file '{}' couldn't be read: \"tracks\" isn't a list", name);
            return nullptr;
        }
        for (size_t ti = 0; ti < tracks->size(); ++ti) {
            const json& t = (*tracks)[ti];
            std::string where = "track " + t.value("name", std::to_string(ti));
            VoiceSpec base;
            base.seed = uint32_t(100 + ti);
            if (!r.Voice(t, where, base)) continue;
            const float gateFrac = std::clamp(Num(t, "gate", 0.9f), 0.05f, 1.f);
            const float arp = std::max(0.f, Num(t, "arp", 0));
            const float octave = std::pow(2.f, Num(t, "octave", 0));
            const float freqEndRatio = base.freqEnd > 0 ? base.freqEnd / base.freq : -1.f;
            float pos = Num(t, "start", 0);
            std::vector<std::string> lines;
            if (auto nl = t.find("notes"); nl != t.end() && nl->is_array())
                for (auto& s : *nl)
                    if (s.is_string()) lines.push_back(s.get<std::string>());
            for (const std::string& line : lines) {
                std::istringstream words(line);
                std::string tok;
                while (words >> tok) {
                    Note n;
                    if (!ParseNote(tok, base.freq, n)) {
                        r.Warn(where,
                               "note '" + tok + "' not understood; played as a one-beat rest");
                        n = Note{};
                    }
                    auto place = [&](float hz, float at, float beats) {
                        Placed p{base, at * beat, beats * beat * gateFrac, n.velocity};
                        p.voice.freq = hz * octave;
                        if (freqEndRatio > 0) p.voice.freqEnd = p.voice.freq * freqEndRatio;
                        p.voice.seed = base.seed + uint32_t(notes.size()) * 7919u;
                        end = std::max(end, p.at + p.gate + p.voice.env.release);
                        notes.push_back(p);
                    };
                    if (arp > 0 && n.freqs.size() > 1) {
                        int steps = std::max(1, int(std::lround(n.beats / arp)));
                        for (int s = 0; s < steps; ++s)
                            place(n.freqs[size_t(s) % n.freqs.size()], pos + float(s) * arp, arp);
                    } else {
                        for (float hz : n.freqs) place(hz, pos, n.beats);
                    }
                    pos += n.beats;
                }
            }
            trackBeats = std::max(trackBeats, pos);
        }
    }

    EchoSpec echo;
    if (auto e = j.find("echo"); e != j.end() && e->is_object()) {
        echo.delay = std::max(0.f, Num(*e, "delay", 0));
        echo.feedback = std::clamp(Num(*e, "feedback", 0), 0.f, 0.95f);
        echo.mix = std::max(0.f, Num(*e, "mix", 0));
    }

    float seconds;
    if (j.contains("duration"))
        seconds = Num(j, "duration", 0);
    else if (loop)
        seconds = Num(j, "beats", trackBeats) * beat;
    else
        seconds = end + echo.TailSeconds();
    if (!(seconds > 0) || seconds > kMaxSeconds) {
        LogErrorF("Sound file '{}' couldn't be made: its length of {} s is outside 0 … {} s", name,
                  seconds, kMaxSeconds);
        return nullptr;
    }
    if (notes.empty()) LogWarningF("Sound file '{}' has no layers or notes; it is silent", name);

    const long frames = long(std::lround(seconds * kAudioSampleRate));
    std::vector<float> buf(size_t(frames) * size_t(channels), 0.f);
    for (const Placed& p : notes)
        RenderVoice(p.voice, p.gate, p.velocity, long(std::lround(p.at * kAudioSampleRate)), buf,
                    channels, loop);
    ApplyEcho(echo, buf, channels, loop);

    if (!loop) {
        // A cut-off tail would click; the last few milliseconds always fade to nothing.
        long fade = std::min(frames, long(0.005f * kAudioSampleRate));
        for (long i = 0; i < fade; ++i)
            for (int c = 0; c < channels; ++c)
                buf[size_t(frames - 1 - i) * size_t(channels) + size_t(c)] *=
                    float(i) / float(fade);
    }
    float gain = std::max(0.f, Num(j, "volume", 1));
    if (j.contains("normalize")) {
        float peak = 0;
        for (float s : buf) peak = std::max(peak, std::fabs(s));
        if (peak > 0) gain *= std::clamp(Num(j, "normalize", 1), 0.f, 1.f) / peak;
    }
    for (float& s : buf) s = std::clamp(s * gain, -1.f, 1.f);

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->samples = std::move(buf);
    return clip;
}

ClipPtr LoadSoundFile(const std::string& path, const std::string& name) {
    std::string text;
    if (!Paths::ReadFile(path, text)) {
        LogErrorF("Sound file '{}' couldn't be opened ({})", name, path);
        return nullptr;
    }
    return RenderSoundFile(text, name);
}

}  // namespace eng
