#include "engine/tilemap/TilemapRenderer.h"

#include "engine/Object.h"
#include "engine/render/Painter.h"
#include "engine/tilemap/Tilemap.h"

namespace eng {

void TilemapRenderer::Paint(const RenderView& view) {
    const Tilemap* map = object->GetComponent<Tilemap>();
    if (!map || map->color.a <= 0) return;
    Matrix2x3 worldFromMap = Matrix2x3::OfObject(*object);
    Matrix2x3 pictureFromMap = view.pictureFromWorld * worldFromMap;
    // Cull in map space: the view's box seen from the map, widened by a cell for tall sprites.
    Rect2 visible = worldFromMap.Inverse().Bounds(view.worldView);
    float mx = map->cellSize.x * 2, my = map->cellSize.y * 2;
    bool cull = worldFromMap.Determinant() != 0;
    for (const auto& [cell, c] : map->cells()) {
        if (!c.sprite) continue;
        Vec2 anchor = map->CellToLocal(cell, map->tileAnchor);
        if (cull && (anchor.x < visible.xMin() - mx || anchor.x > visible.xMax() + mx ||
                     anchor.y < visible.yMin() - my || anchor.y > visible.yMax() + my))
            continue;
        Rgba tint = map->color * c.color;
        if (tint.a <= 0) continue;
        view.painter.DrawSprite(*c.sprite, pictureFromMap * Matrix2x3::Translate(anchor), tint);
    }
}

}  // namespace eng
