// Tiles as content: a JSON file next to its sheet PNG.
//   {"kind": "tile" | "rule", "sheet": "ground.png", "cell": [16, 16], "pixelsPerUnit": 100,
//    "pivot": [0.5, 0.5], "color": "#ffffff", "lockColor": true,
//    "sprite": [col, row]                       (a plain tile)
//    "default": [col, row], "rules": [{"sprite": [col, row], "neighbors": ["?.?", "#+#", "?#?"]}]}
// Sprites are cells of the sheet's grid ([column, row], row 0 at the top) or pixel rectangles
// {"x", "y", "w", "h"}. In a rule's picture '#' means the same rule tile, '.' anything else and
// '?' either. Problems are logged with the file name; a tile that can't be read is null.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/tilemap/TileBase.h"

namespace eng {

std::shared_ptr<TileBase> LoadTileAsset(const std::string& path);
// `dir` is where the sheet named in `j` is looked for.
std::shared_ptr<TileBase> TileAssetFromJson(const nlohmann::json& j, const std::string& dir,
                                            const std::string& nameForLog);

}  // namespace eng
