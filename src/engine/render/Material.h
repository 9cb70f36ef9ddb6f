// Materials: a named set of colour, float and texture properties read by whatever draws with
// them. A palette material recolours a sprite: every pixel whose colour is one of its keys is
// drawn in the colour property "_c<index>" of that key instead (the cloak dyes). A quad shows
// its material's "_MainTex". Copies are independent, so a component can take a private one.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Palette;

class Material {
  public:
    enum class Kind { Sprite, Palette };

    Material() = default;
    explicit Material(std::string n, Kind k = Kind::Sprite) : name(std::move(n)), kind(k) {}

    std::string name;
    Kind kind = Kind::Sprite;
    // Source colours of a palette material, in property order: key i becomes "_c<i>".
    std::vector<Rgba> paletteKeys;

    bool HasProperty(const std::string& prop) const;
    void SetColor(const std::string& prop, Rgba c) { colors_[prop] = c; }
    Rgba GetColor(const std::string& prop, Rgba fallback = Rgba::white()) const;
    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    float GetFloat(const std::string& prop, float fallback = 0) const;
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> t) {
        textures_[prop] = std::move(t);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const;

    static std::string PaletteProperty(size_t index) { return "_c" + std::to_string(index); }

    // {"name", "kind": "sprite"|"palette", "keys": [colour...], "colors": {prop: colour},
    //  "floats": {prop: number}}; colours are "#hex" or palette names. Logs what it can't read.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j,
                                              const std::string& nameForLog,
                                              const Palette* palette = nullptr);
    static std::shared_ptr<Material> Load(const std::string& path);

  private:
    std::map<std::string, Rgba> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace eng
