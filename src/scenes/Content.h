// Small loaders for the stand-in scenes' art: the frames of a sheet exported by the pixel-art
// tool, as sprites.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Sprite.h"

namespace eng {
class Camera;
}

namespace Lyren::Scenes {

// The scene's main camera: tagged, ten units in front of the play field, showing the base picture
// at the stored display setting, over `background`.
eng::Camera* BuildMainCamera(eng::Engine& e, eng::Rgba background);

// Frames of assets/<path>.png described by assets/<path>.json; empty (and logged) on failure.
std::vector<eng::SpritePtr> LoadFrames(const std::string& path);

}  // namespace Lyren::Scenes
