#include "sound/AudioClipMixer.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace Lyren {

const ClipMeta* AudioClipMixer::Find(std::string_view clipName) const {
    return metaByClip.Find(std::string(clipName));
}

void AudioClipMixer::FromJson(const nlohmann::json& table, const std::string& file) {
    auto list = table.is_object() ? table.find("clips") : table.end();
    if (list == table.end() || !list->is_array()) {
        eng::LogErrorF("{}: no \"clips\" list; no clip has a sound setting", file);
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        std::string where = fmt::format("{}, clip entry {}", file, i);
        if (!e.is_object() || !e.contains("clip") || !e["clip"].is_string()) {
            eng::LogWarningF("{}: has no clip name; left out", where);
            continue;
        }
        std::string name = e["clip"].get<std::string>();
        ClipMeta meta;
        std::string cat = e.value("category", std::string("SFX"));
        if (!ClipMeta::CategoryFromName(cat, meta.category)) {
            eng::LogWarningF("{} ('{}'): unknown category '{}'; left out", where, name, cat);
            continue;
        }
        float volume =
            e.contains("volume") && e["volume"].is_number() ? e["volume"].get<float>() : 1.f;
        if (volume < 0 || volume > 1)
            eng::LogWarningF("{} ('{}'): volume {} is outside 0 … 1 and is clamped", where, name,
                             volume);
        meta.SetVolumeScale(volume);
        if (auto p = e.find("pitch"); p != e.end()) {
            if (p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number() &&
                (*p)[0].get<float>() > 0 && (*p)[1].get<float>() >= (*p)[0].get<float>()) {
                meta.pitchMin = (*p)[0].get<float>();
                meta.pitchMax = (*p)[1].get<float>();
            } else {
                eng::LogWarningF("{} ('{}'): pitch must be [low, high] above 0; kept at 1", where,
                                 name);
            }
        }
        if (metaByClip.ContainsKey(name)) {
            // Keeps its first place in the order.
            eng::LogWarningF("{}: '{}' is listed twice; the later entry counts", where, name);
            metaByClip.Set(name, meta);
        } else {
            metaByClip.Add(name, meta);
        }
    }
}

}  // namespace Lyren
