// Small loaders for the stand-in scenes' art: the frames of a sheet exported by the pixel-art
// tool, as sprites.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace Lyren::Scenes {

// Frames of assets/<path>.png described by assets/<path>.json; empty (and logged) on failure.
std::vector<eng::SpritePtr> LoadFrames(const std::string& path);

}  // namespace Lyren::Scenes
