// The ring of margin cells that closes a screen, where it stays open beside windows, and the
// padding that fills what the camera shows below the first screen and above the last. Cells
// here are local to a screen: (0, 0) is its block (0, 0), the ring runs at -1 and at the size.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math.h"
#include "world/records/Screen.h"

namespace eng {
class TileBase;
class Tilemap;
}  // namespace eng

namespace Lyren::ScreenMargins {

inline constexpr eng::Vec3i kUp{0, 1, 0}, kDown{0, -1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0},
    kZero{};

// Every cell of the `margin` rings around the interior, innermost ring first.
template <class F>
void ForEachMarginCell(int margin, F f) {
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

// Whether margin cell `local` stays open: `isWindow(local)` tells a window of the interior.
template <class IsWindow>
bool StaysOpen(eng::Vec3i local, IsWindow isWindow) {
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

// How many rows of padding lie below the first screen and above the last: half of what the
// picture shows beyond one screen, and two more.
int PaddingRows();

// The padding cells of screen `levelIndex` in a world whose top screen is `lastIndex`.
template <class F>
void ForEachPaddingCell(int levelIndex, int lastIndex, F f) {
    const int p = PaddingRows();
    for (int x = -1; x <= Screen::w; ++x) {
        if (levelIndex == 0)
            for (int k = 1; k <= p; ++k) f(eng::Vec3i(x, -k, 0));
        if (levelIndex == lastIndex)
            for (int k = 0; k < p; ++k) f(eng::Vec3i(x, Screen::h + k, 0));
    }
}

}  // namespace Lyren::ScreenMargins

namespace Lyren {

// Margin and padding cells laid as ground ahead of a screen's finishing frame, a few in each
// loading step, each with what it held before, so that a load cut short can give it back.
// Cells here are map cells.
class EarlyCells {
  public:
    void Reserve(size_t n);
    // Starts a new plan, with nothing laid.
    void Clear();
    void Plan(eng::Vec3i cell) { plan_.push_back(cell); }
    // Lays up to `count` more of the planned cells.
    void Lay(eng::Tilemap* map, eng::TileBase* ground, size_t count);
    // A laid cell that must stay open after all gets back what it held.
    void TakeBack(eng::Tilemap& map, eng::TileBase* ground, eng::Vec3i cell) const;
    // Ends the plan; with `undo`, the cells still holding ground get back what they held.
    void Forget(eng::Tilemap* map, eng::TileBase* ground, bool undo);

  private:
    struct Laid {
        eng::Vec3i cell;
        eng::TileBase* before;
    };
    std::vector<eng::Vec3i> plan_;
    std::vector<Laid> laid_;
    size_t next_ = 0;
};

}  // namespace Lyren
