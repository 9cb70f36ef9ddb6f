// The ring of margin cells that closes a screen, its openings beside windows, and the padding
// that fills what the camera shows below the first screen and above the last.
#include <cmath>

#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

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

template <class F>
void ScreenWriter::ForEachMarginCell(int margin, F f) {
    for (int r = 1; r <= margin; ++r) {
        for (int x = -r; x <= Screen::w - 1 + r; ++x) {
            f(eng::Vec3i(x, -r, 0));
            f(eng::Vec3i(x, Screen::h - 1 + r, 0));
        }
        for (int y = -r; y <= Screen::h - 1 + r; ++y) {
            f(eng::Vec3i(-r, y, 0));
            f(eng::Vec3i(Screen::w - 1 + r, y, 0));
        }
    }
}

template <class F>
void ScreenWriter::ForEachPaddingCell(F f) const {
    const float rows = ResolutionManager::originalPxRes.y * 0.0625f - float(Screen::totalH);
    const int p = int(std::ceil(rows * 0.5f)) + 2;
    const int last = world ? int(world->screens.size()) - 1 : -1;
    for (int x = -1; x <= Screen::w; ++x) {
        if (levelIndex == 0)
            for (int k = 1; k <= p; ++k) f(eng::Vec3i(x, -k, 0));
        if (levelIndex == last)
            for (int k = 0; k < p; ++k) f(eng::Vec3i(x, Screen::h + k, 0));
    }
}

void ScreenWriter::FillMargins(int margin) {
    if (!Ready("FillMargins")) return;
    eng::Tilemap::Batch batch(*map);
    const eng::Vec3i origin = mapOrigin();
    ForEachMarginCell(margin, [&](eng::Vec3i local) {
        if (ShouldMakeEmptyBlock(origin + local)) {
            TakeBackEarlyCell(origin + local);
            return;
        }
        Ground(*map, origin + local, ruleTile());
        SpawnColliderAtTileIndex(local);
    });
    FillPadding();
}

template <class IsWindow>
bool ScreenWriter::StaysOpen(eng::Vec3i local, IsWindow isWindow) {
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
    if (!isWindow(local + inward)) return false;
    if (along == kZero) return true;
    // At the ends of an edge the opening needs the next window toward the middle too.
    return isWindow(local + inward + along);
}

bool ScreenWriter::ShouldMakeEmptyBlock(eng::Vec3i blockMapPos) const {
    if (!map || !windowTile) return false;
    const eng::Vec3i origin = mapOrigin();
    return StaysOpen(blockMapPos - origin, [&](eng::Vec3i local) {
        return map->GetTile(origin + local) == windowTile;
    });
}

void ScreenWriter::FillPadding() {
    if (!Ready("FillPadding")) return;
    const eng::Vec3i origin = mapOrigin();
    ForEachPaddingCell([&](eng::Vec3i local) { Ground(*map, origin + local, ruleTile()); });
}

// The margin and padding cells that will be ground are written during the loading steps, from
// the screen's blocks, so that a screen written for the first time doesn't set them all in its
// finishing frame. Finishing still decides every margin cell from the map; a cell laid here
// that must stay open after all gets back what it held.
void ScreenWriter::PlanEarlyCells() {
    earlyPlan_.clear();
    earlyLaid_.clear();
    earlyNext_ = 0;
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
        if (map->GetTile(origin + local) != rule_) earlyPlan_.push_back(origin + local);
    };
    ForEachMarginCell(1, [&](eng::Vec3i local) {
        if (!StaysOpen(local, isWindow)) plan(local);
    });
    ForEachPaddingCell(plan);
}

void ScreenWriter::LayEarlyCells(size_t count) {
    if (earlyNext_ >= earlyPlan_.size() || !map || !rule_) return;
    eng::Tilemap::Batch batch(*map);
    for (; count > 0 && earlyNext_ < earlyPlan_.size(); --count) {
        const eng::Vec3i cell = earlyPlan_[earlyNext_++];
        eng::TileBase* before = map->GetTile(cell);
        if (before == rule_) continue;
        earlyLaid_.push_back({cell, before});
        map->SetTile(cell, rule_);
    }
}

void ScreenWriter::TakeBackEarlyCell(eng::Vec3i cell) {
    for (const EarlyCell& e : earlyLaid_)
        // Only while it still holds what was laid: whatever changed it since has the last word.
        if (e.cell == cell && map->GetTile(cell) == rule_) map->SetTile(cell, e.before);
}

void ScreenWriter::ForgetEarlyCells(bool undo) {
    if (undo && map && !earlyLaid_.empty()) {
        eng::Tilemap::Batch batch(*map);
        for (const EarlyCell& e : earlyLaid_)
            if (map->GetTile(e.cell) == rule_) map->SetTile(e.cell, e.before);
    }
    earlyPlan_.clear();
    earlyLaid_.clear();
    earlyNext_ = 0;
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
