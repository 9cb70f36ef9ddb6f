// The ring of margin cells that closes a screen, its openings beside windows, and the padding
// that fills what the camera shows below the first screen and above the last.
#include "engine/tilemap/Tilemap.h"
#include "world/ScreenMargins.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

namespace Lyren {

namespace {
// Margins and padding outlive the screens they closed (unloading clears only the interior), so
// most are already ground when a screen comes back. Setting a cell makes the map look at its
// eight neighbours again, which is the costly part of a finishing frame, and a cell that already
// holds the tile has been kept up to date by every change around it.
void Ground(eng::Tilemap& map, eng::Vec3i cell, eng::TileBase* rule) {
    if (map.GetTile(cell) != rule) map.SetTile(cell, rule);
}
}  // namespace

int ScreenWriter::LastLevelIndex() const {
    return world ? int(world->screens.size()) - 1 : -1;
}

void ScreenWriter::FillMargins(int margin) {
    if (!Ready("FillMargins")) return;
    eng::Tilemap::Batch batch(*map);
    const eng::Vec3i origin = mapOrigin();
    ScreenMargins::ForEachMarginCell(margin, [&](eng::Vec3i local) {
        if (ShouldMakeEmptyBlock(origin + local)) {
            early_.TakeBack(*map, rule_, origin + local);
            return;
        }
        Ground(*map, origin + local, ruleTile());
        SpawnColliderAtTileIndex(local);
    });
    FillPadding();
}

bool ScreenWriter::ShouldMakeEmptyBlock(eng::Vec3i blockMapPos) const {
    if (!map || !windowTile) return false;
    const eng::Vec3i origin = mapOrigin();
    return ScreenMargins::StaysOpen(blockMapPos - origin, [&](eng::Vec3i local) {
        return map->GetTile(origin + local) == windowTile;
    });
}

void ScreenWriter::FillPadding() {
    if (!Ready("FillPadding")) return;
    const eng::Vec3i origin = mapOrigin();
    ScreenMargins::ForEachPaddingCell(levelIndex, LastLevelIndex(), [&](eng::Vec3i local) {
        Ground(*map, origin + local, ruleTile());
    });
}

// The margin and padding cells that will be ground are written during the loading steps, from
// the screen's blocks, so that a screen written for the first time doesn't set them all in its
// finishing frame. Finishing still decides every margin cell from the map; a cell laid here
// that must stay open after all gets back what it held.
void ScreenWriter::PlanEarlyCells() {
    early_.Clear();
    if (!map || !rule_ || !screen) return;
    const Screen& s = *screen;
    auto isWindow = [&](eng::Vec3i local) {
        if (!windowTile || local.x < 0 || local.x >= Screen::w || local.y < 0 ||
            local.y >= Screen::h)
            return false;
        const Block* b = s.GetBlock({local.x, local.y});
        return b && b->kind == Block::Kind::window;
    };
    const eng::Vec3i origin = mapOrigin();
    auto plan = [&](eng::Vec3i local) {
        if (map->GetTile(origin + local) != rule_) early_.Plan(origin + local);
    };
    ScreenMargins::ForEachMarginCell(1, [&](eng::Vec3i local) {
        if (!ScreenMargins::StaysOpen(local, isWindow)) plan(local);
    });
    ScreenMargins::ForEachPaddingCell(levelIndex, LastLevelIndex(), plan);
}

void ScreenWriter::SetupEmptyScreen() {
    if (!Ready("SetupEmptyScreen")) return;
    eng::Tilemap::Batch batch(*map);
    const eng::Vec3i origin = mapOrigin();
    auto close = [&](int x, int y) {
        Ground(*map, origin + eng::Vec3i(x, y, 0), ruleTile());
        SpawnColliderAtMapIndex(origin + eng::Vec3i(x, y, 0));
    };
    for (int x = -1; x <= Screen::w; ++x) {
        close(x, -1);
        close(x, Screen::h);
    }
    for (int y = -1; y <= Screen::h; ++y) {
        close(-1, y);
        close(Screen::w, y);
    }
}

void ScreenWriter::ClearMap() {
    if (!map) return;
    eng::Tilemap::Batch batch(*map);
    const eng::Vec3i origin = mapOrigin();
    for (int y = 0; y < Screen::h; ++y)
        for (int x = 0; x < Screen::w; ++x) map->SetTile(origin + eng::Vec3i(x, y, 0), nullptr);
}

}  // namespace Lyren
