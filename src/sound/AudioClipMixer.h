// The clip table: a ClipMeta for every clip the game plays, authored in assets/sounds/clips.json
//
//   { "clips": [ { "clip": "ui_click", "category": "UI", "volume": 0.7, "pitch": [0.95, 1.05] } ] }
//
// Entries are keyed by clip name and kept in the file's order; the table is read once and shared
// read-only.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "sound/AudioClipMetaDictionary.h"
#include "sound/ClipMeta.h"

namespace Lyren {

class AudioClipMixer {
  public:
    AudioClipMetaDictionary metaByClip;

    const ClipMeta* Find(std::string_view clipName) const;

    // Reads the "clips" list of a parsed table file; bad entries are logged with `file` and
    // left out, the rest are kept.
    void FromJson(const nlohmann::json& table, const std::string& file);
};

}  // namespace Lyren
