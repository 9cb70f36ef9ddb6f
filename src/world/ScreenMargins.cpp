#include "world/ScreenMargins.h"

#include <cmath>

#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"

namespace Lyren {

int ScreenMargins::PaddingRows() {
    const float rows = ResolutionManager::originalPxRes.y * 0.0625f - float(Screen::totalH);
    return int(std::ceil(rows * 0.5f)) + 2;
}

void EarlyCells::Reserve(size_t n) {
    plan_.reserve(n);
    laid_.reserve(n);
}

void EarlyCells::Clear() {
    plan_.clear();
    laid_.clear();
    next_ = 0;
}

void EarlyCells::Lay(eng::Tilemap* map, eng::TileBase* ground, size_t count) {
    if (next_ >= plan_.size() || !map || !ground) return;
    eng::Tilemap::Batch batch(*map);
    for (; count > 0 && next_ < plan_.size(); --count) {
        const eng::Vec3i cell = plan_[next_++];
        eng::TileBase* before = map->GetTile(cell);
        if (before == ground) continue;
        laid_.push_back({cell, before});
        map->SetTile(cell, ground);
    }
}

void EarlyCells::TakeBack(eng::Tilemap& map, eng::TileBase* ground, eng::Vec3i cell) const {
    for (const Laid& e : laid_)
        // Only while it still holds what was laid: whatever changed it since has the last word.
        if (e.cell == cell && map.GetTile(cell) == ground) map.SetTile(cell, e.before);
}

void EarlyCells::Forget(eng::Tilemap* map, eng::TileBase* ground, bool undo) {
    if (undo && map && !laid_.empty()) {
        eng::Tilemap::Batch batch(*map);
        for (const Laid& e : laid_)
            if (map->GetTile(e.cell) == ground) map->SetTile(e.cell, e.before);
    }
    Clear();
}

}  // namespace Lyren
