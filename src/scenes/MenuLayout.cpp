/*
 * Gives menu scenes typed values from a JSON layout, where a missing or wrong key costs only its
 * own value. Sections carry the file's name along, so a log line from a nested one still tells
 * which file to mend.
 */
#include "scenes/MenuLayout.h"

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "scenes/Content.h"

namespace Lyren::Scenes {

MenuLayout::MenuLayout(const std::string& path) : file(eng::Paths::Asset(path)) {
    eng::ReadJsonAsset(path, j, "menu layout");
}

MenuLayout MenuLayout::Section(const char* key) const {
    auto it = j.find(key);
    if (it != j.end() && !it->is_object()) Wrong(key);
    // The section is a copy. A missing key or a non-object yields an empty object, so lookups in
    // it end in their fallbacks; only the non-object is logged.
    return {it != j.end() && it->is_object() ? *it : nlohmann::json::object(), file};
}

eng::Vec2 MenuLayout::Vec(const char* key, eng::Vec2 fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    Wrong(key);
    return fallback;
}

eng::Rgba MenuLayout::Colour(const char* key, eng::Rgba fallback) const {
    // A value that isn't text is logged by Text and comes back empty, which leads to the fallback.
    std::string hex = Text(key);
    if (hex.empty()) return fallback;
    eng::Rgba c = fallback;
    if (!eng::Rgba::FromHex(hex.c_str(), c)) Wrong(key);
    return c;
}

eng::SpritePtr MenuLayout::Picture(const char* key) const {
    std::string path = Text(key);
    if (path.empty()) {
        eng::LogErrorF("{}: '{}' names no picture", file, key);
        return nullptr;
    }
    auto frames = LoadFrames(path);
    return frames.empty() ? nullptr : frames.front();
}

void MenuLayout::Wrong(const char* key) const {
    eng::LogErrorF("{}: '{}' has the wrong type or value", file, key);
}

}  // namespace Lyren::Scenes
