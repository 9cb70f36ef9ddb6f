// Interface elements placed from an authored layout section: "anchor" (fractions of the parent),
// "size" and "position" (pixels), "sprite" (a sheet under assets/, first frame; "border" makes
// it sliced), "colour", "text", "textSize", "textColour", "wrap". A malformed field is reported
// with the layout's file name and its default kept.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "tweens/feedback/ButtonFeedback.h"

namespace eng {
class Button;
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren::Scenes {

struct UiLayout {
    nlohmann::json j = nlohmann::json::object();
    std::string file;
    eng::Engine& e;

    // Reads assets/<file>; a missing or damaged file leaves an empty layout (reported).
    UiLayout(eng::Engine& engine, std::string path);

    const nlohmann::json& Section(const nlohmann::json& in, const char* key) const;
    eng::Vec2 Vec(const nlohmann::json& in, const char* key, eng::Vec2 fallback) const;
    std::string Text(const nlohmann::json& in, const char* key) const;
    int Int(const nlohmann::json& in, const char* key, int fallback) const;
    float Number(const nlohmann::json& in, const char* key, float fallback) const;
    eng::Rgba Colour(const nlohmann::json& in, const char* key, eng::Rgba fallback) const;
    eng::SpritePtr Picture(const nlohmann::json& in, const char* key = "sprite") const;

    eng::Object* Element(const std::string& name, eng::Object* parent,
                         const nlohmann::json& s) const;
    eng::UIImage* Image(const std::string& name, eng::Object* parent,
                        const nlohmann::json& s) const;
    eng::TextLabel* Label(const std::string& name, eng::Object* parent,
                          const nlohmann::json& s) const;
    // A face with a centred caption, clicking `onClick`; the caption is returned in `caption`.
    eng::Button* TextButton(const std::string& name, eng::Object* parent, const nlohmann::json& s,
                            std::function<void()> onClick,
                            ButtonFeedback::ButtonType kind = ButtonFeedback::ButtonType::forward,
                            eng::TextLabel** caption = nullptr) const;
};

}  // namespace Lyren::Scenes
