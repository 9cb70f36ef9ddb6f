// The tiles a screen writer draws with, loaded once by name and kept for the whole run:
// "autumn ground" is assets/tiles/autumn_ground.json. A tile that can't be loaded is reported
// once and gives null.
#pragma once

#include <string>

namespace eng {
class TileBase;
}

namespace Lyren {

class TerrainTiles {
  public:
    static eng::TileBase* Get(const std::string& name);
    // The file a tile name stands for, relative to assets/.
    static std::string PathOf(const std::string& name);
    static void Clear();
};

}  // namespace Lyren
