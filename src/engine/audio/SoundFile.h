// Parameter files: a sound described in JSON and rendered to samples when it is loaded. This is
// how the game's own effects and music are authored.
//
//   { "channels": 1, "volume": 0.8, "normalize": 0.7,
//     "layers": [ { "wave": "triangle", "freq": 880, "freqEnd": 440, "start": 0, "length": 0.1,
//                   "attack": 0.002, "decay": 0.08, "sustain": 0, "release": 0.05,
//                   "filter": { "type": "lowpass", "cutoff": 3000, "cutoffEnd": 800, "q": 1 } } ],
//     "tempo": 90, "beats": 32, "loop": true,
//     "tracks": [ { "wave": "sine", "gate": 0.9, "arp": 0.5, "notes": [ "D4+F#4+A4:4", "r:2
//     A4:2@0.6" ] } ], "echo": { "delay": 0.33, "feedback": 0.35, "mix": 0.25 } }
//
// Layers are placed in seconds, tracks in beats. A note is PITCH[+PITCH…][:BEATS][@VELOCITY];
// "r" rests and "x" strikes the track's own frequency. A looped sound is exactly `beats` long
// and its tails and echoes wrap round to its start, so it repeats without a seam.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace eng {

// `name` is the clip's name and appears in every message about the file.
ClipPtr RenderSoundFile(std::string_view json, const std::string& name);
ClipPtr LoadSoundFile(const std::string& path, const std::string& name);

}  // namespace eng
