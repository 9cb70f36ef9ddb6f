// Reading a menu scene's layout file: fields with fallbacks, each wrong one reported by file and
// key, and the pictures and colours it names.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace Lyren::Scenes {

struct MenuLayout {
    nlohmann::json j = nlohmann::json::object();
    std::string file;

    // Reads assets/<path>; a missing or damaged file is logged and leaves every fallback.
    explicit MenuLayout(const std::string& path);
    MenuLayout(nlohmann::json section, std::string fileName)
        : j(std::move(section)), file(std::move(fileName)) {}

    MenuLayout Section(const char* key) const;
    template <class T>
    T Get(const char* key, T fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        try {
            return it->get<T>();
        } catch (const nlohmann::json::exception&) {
            Wrong(key);
            return fallback;
        }
    }
    std::string Text(const char* key, const std::string& fallback = "") const {
        return Get<std::string>(key, fallback);
    }
    eng::Vec2 Vec(const char* key, eng::Vec2 fallback) const;
    eng::Rgba Colour(const char* key, eng::Rgba fallback) const;
    // The first frame of the sheet named by `key` (a path under assets/ without ".png"); null and
    // logged when it can't be read.
    eng::SpritePtr Picture(const char* key) const;

  private:
    void Wrong(const char* key) const;
};

}  // namespace Lyren::Scenes
