/*
 * Builds the main camera and turns an exported sheet into sprites. LoadFrames reads the JSON
 * description first and the PNG after it, then cuts one sprite per listed frame, all sharing that
 * one texture. Every failure ends in an empty list, which is what callers test for.
 */
#include "scenes/Content.h"

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "frame/Display.h"
#include "frame/PictureSize.h"

namespace Lyren::Scenes {

eng::Camera* BuildMainCamera(eng::Engine& e, eng::Rgba background) {
    eng::Object* o = e.CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->localPosition = {0, 0, -10};
    auto* cam = o->AddComponent<eng::Camera>();
    cam->orthographicSize = kOrthographicSize;
    cam->backgroundColor = background;
    o->AddComponent<CameraSizer>()->cam = cam;
    o->AddComponent<RenderTextureManager>()->cam = cam;
    return cam;
}

std::vector<eng::SpritePtr> LoadFrames(const std::string& path) {
    std::vector<eng::SpritePtr> out;
    std::string file = eng::Paths::Asset(path + ".json");
    nlohmann::json j;
    if (!eng::ReadJsonFile(file, j, "sprite description")) return out;
    auto tex = eng::Texture::Load(eng::Paths::Asset(path + ".png"));
    if (!tex) return out;
    try {
        float ppu = j.value("/vanta/pixelsPerUnit"_json_pointer, 100.f);
        // One pivot serves the whole sheet, but it is divided by each frame's own size below.
        // Without it a frame turns about its middle.
        bool hasPivot = j.contains(nlohmann::json::json_pointer("/vanta/pivot/x"));
        for (auto& f : j.at("frames")) {
            auto& r = f.at("frame");
            eng::PixelRect rect{r.at("x").get<int>(), r.at("y").get<int>(), r.at("w").get<int>(),
                                r.at("h").get<int>()};
            // A pivot of (8, 12) in a 16 by 16 frame becomes (0.5, 0.25), because the sprite
            // counts y upwards from the bottom.
            eng::Vec2 pivot{0.5f, 0.5f};
            // The tool gives the pivot in pixels from the frame's left and top edges.
            if (hasPivot && rect.width > 0 && rect.height > 0)
                pivot = {j["vanta"]["pivot"]["x"].get<float>() / float(rect.width),
                         1.f - j["vanta"]["pivot"]["y"].get<float>() / float(rect.height)};
            out.push_back(eng::Sprite::Create(tex, rect, pivot, ppu));
        }
    } catch (const std::exception& e) {
        eng::LogErrorF("Sprite description {} is malformed: {}", file, e.what());
        // Frames made before the fault are dropped too, so a caller gets the whole sheet or
        // nothing.
        out.clear();
    }
    return out;
}

}  // namespace Lyren::Scenes
