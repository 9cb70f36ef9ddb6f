#include "world/TerrainTiles.h"

#include <map>
#include <memory>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/tilemap/TileAsset.h"
#include "engine/tilemap/TileBase.h"

namespace Lyren {

namespace {
std::map<std::string, std::shared_ptr<eng::TileBase>>& cache() {
    static std::map<std::string, std::shared_ptr<eng::TileBase>> c;
    return c;
}
}  // namespace

std::string TerrainTiles::PathOf(const std::string& name) {
    std::string file = name;
    for (char& ch : file)
        if (ch == ' ') ch = '_';
    return "tiles/" + file + ".json";
}

eng::TileBase* TerrainTiles::Get(const std::string& name) {
    auto& c = cache();
    auto it = c.find(name);
    if (it == c.end()) {
        std::shared_ptr<eng::TileBase> tile;
        // A name is a file name, never a path: nothing outside the tiles folder is read.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
            name.find("..") != std::string::npos)
            eng::LogErrorF("'{}' is not a tile name", name);
        else
            tile = eng::LoadTileAsset(eng::Paths::Asset(PathOf(name)));
        if (!tile) eng::LogErrorF("The tile '{}' is missing; its cells stay empty", name);
        it = c.emplace(name, std::move(tile)).first;
    }
    return it->second.get();
}

void TerrainTiles::Clear() {
    cache().clear();
}

}  // namespace Lyren
