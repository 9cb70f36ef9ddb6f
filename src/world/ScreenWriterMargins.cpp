// The ring of margin cells that closes a screen, its openings beside windows, and the padding
// that fills what the camera shows below the first screen and above the last.
#include <cmath>

#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"
#include "world/ScreenWriter.h"
#include "world/World.h"

namespace Lyren {

namespace {
constexpr eng::Vec3i kUp{0, 1, 0}, kDown{0, -1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0}, kZero{};

// Margins and padding outlive the screens they closed (unloading clears only the interior), so
// most are already ground when a screen comes back. Setting a cell makes the map look at its
// eight neighbours again, which is the costly part of a finishing frame, and a cell that already
// holds the tile has been kept up to date by every change around it.
void Ground(eng::Tilemap& map, eng::Vec3i cell, eng::TileBase* rule) {
    if (map.GetTile(cell) != rule) map.SetTile(cell, rule);
}
}  // namespace

void ScreenWriter::FillMargins(int margin) {
    if (!Ready("FillMargins")) return;
    eng::Tilemap::Batch batch(*map);
    const eng::Vec3i origin = mapOrigin();
    auto close = [&](int x, int y) {
        eng::Vec3i local{x, y, 0};
        if (ShouldMakeEmptyBlock(origin + local)) return;
        Ground(*map, origin + local, ruleTile());
        SpawnColliderAtTileIndex(local);
    };
    for (int r = 1; r <= margin; ++r) {
        for (int x = -r; x <= Screen::w - 1 + r; ++x) {
            close(x, -r);
            close(x, Screen::h - 1 + r);
        }
        for (int y = -r; y <= Screen::h - 1 + r; ++y) {
            close(-r, y);
            close(Screen::w - 1 + r, y);
        }
    }
    FillPadding();
}

bool ScreenWriter::ShouldMakeEmptyBlock(eng::Vec3i blockMapPos) const {
    if (!map || !windowTile) return false;
    const eng::Vec3i local = blockMapPos - mapOrigin();
    // Later rules override earlier ones, so a corner of the ring looks sideways.
    eng::Vec3i inward = kZero;
    if (local.y == -1) inward = kUp;
    if (local.y == Screen::h) inward = kDown;
    if (local.x == -1) inward = kRight;
    if (local.x == Screen::w) inward = kLeft;
    eng::Vec3i along = kZero;
    if (inward != kZero) {
        if (local.y == 0) along = kUp;
        if (local.y == Screen::h - 1) along = kDown;
        if (local.x == 0) along = kRight;
        if (local.x == Screen::w - 1) along = kLeft;
    }
    if (map->GetTile(blockMapPos + inward) != windowTile) return false;
    if (along == kZero) return true;
    // At the ends of an edge the opening needs the next window toward the middle too.
    return map->GetTile(blockMapPos + inward + along) == windowTile;
}

void ScreenWriter::FillPadding() {
    if (!Ready("FillPadding")) return;
    const float rows = ResolutionManager::originalPxRes.y * 0.0625f - float(Screen::totalH);
    const int p = int(std::ceil(rows * 0.5f)) + 2;
    const int last = world ? int(world->screens.size()) - 1 : -1;
    const eng::Vec3i origin = mapOrigin();
    for (int x = -1; x <= Screen::w; ++x) {
        if (levelIndex == 0)
            for (int k = 1; k <= p; ++k) Ground(*map, origin + eng::Vec3i(x, -k, 0), ruleTile());
        if (levelIndex == last)
            for (int k = 0; k < p; ++k)
                Ground(*map, origin + eng::Vec3i(x, Screen::h + k, 0), ruleTile());
    }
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
