// The way back from the tile map to a screen record: into the world, into a screen file, and
// from a screen file.
#include <array>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/tilemap/Tilemap.h"
#include "progress/records/SaveFile.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

namespace Lyren {

bool ScreenWriter::WriteToScreen() {
    constexpr size_t kSlots = size_t(Screen::w * Screen::h);
    blocks.assign(kSlots, Block());
    std::array<bool, kSlots> set{};
    bool empty = true;
    const eng::Vec3i origin = mapOrigin();
    for (int x = 0; x < Screen::w; ++x) {
        for (int y = 0; y < Screen::h; ++y) {
            const size_t slot = size_t(x + Screen::w * y);
            eng::TileBase* tile = map ? map->GetTile(origin + eng::Vec3i(x, y, 0)) : nullptr;
            if (!set[slot]) {
                Block::Kind kind = Block::Kind::empty;
                if (tile && tile == solutionTile)
                    kind = Block::Kind::solution;
                else if (tile && tile == rule_)
                    kind = Block::Kind::filled;
                else if (tile && tile == windowTile)
                    kind = Block::Kind::window;
                if (kind != Block::Kind::empty) empty = false;
                blocks[slot] = Block({x, y}, kind);
                set[slot] = true;
            }
            if (tile && tile == solutionTile) {
                // Slots filled ahead by the rule (one of the four beside the marker) are kept
                // when the loop reaches them.
                SetupAdjacentSolutionTiles({x, y, 0});
                for (eng::Vec2i d :
                     {eng::Vec2i{0, 1}, eng::Vec2i{0, -1}, eng::Vec2i{1, 0}, eng::Vec2i{-1, 0}}) {
                    const int nx = x + d.x, ny = y + d.y;
                    if (nx < 0 || nx >= Screen::w || ny < 0 || ny >= Screen::h) continue;
                    const size_t i = size_t(nx + Screen::w * ny);
                    if (blocks[i].kind == Block::Kind::filled) set[i] = true;
                }
            }
        }
    }
    if (empty)
        screen.reset();
    else if (screen && screen->blocks.size() == blocks.size())
        screen->blocks = blocks;  // same size: the copy reuses the screen's storage
    else
        screen = Screen(blocks, Screen::w, Screen::h);
    return empty;
}

void ScreenWriter::SetupAdjacentSolutionTiles(eng::Vec3i pos) {
    if (!map || !rule_) return;
    if (blocks.size() != size_t(Screen::w * Screen::h))
        blocks.assign(size_t(Screen::w * Screen::h), Block());
    const eng::Vec3i cell = mapOrigin() + pos;
    const bool above = map->GetTile(cell + eng::Vec3i(0, 1, 0)) == rule_;
    const bool below = map->GetTile(cell + eng::Vec3i(0, -1, 0)) == rule_;
    const bool right = map->GetTile(cell + eng::Vec3i(1, 0, 0)) == rule_;
    const bool left = map->GetTile(cell + eng::Vec3i(-1, 0, 0)) == rule_;
    if (int(above) + int(below) + int(right) + int(left) != 1) return;
    eng::Vec2i target{pos.x, pos.y};
    if (above)
        target.y -= 1;
    else if (below)
        target.y += 1;
    else if (right)
        target.x += 1;
    else
        target.x -= 1;
    if (target.x < 0 || target.x >= Screen::w || target.y < 0 || target.y >= Screen::h) return;
    blocks[size_t(target.x + Screen::w * target.y)] = Block(target, Block::Kind::filled);
}

void ScreenWriter::SaveScreen() {
    if (!WriteToScreen()) SaveToWorld();
}

void ScreenWriter::SaveToWorld() {
    if (!world || !screen) return;
    if (levelIndex >= 0 && levelIndex < int(world->screens.size()))
        world->screens[size_t(levelIndex)] = *screen;
    else
        world->screens.push_back(*screen);
}

void ScreenWriter::SaveToFile() {
    if (!screen) return;
    std::string path;
    if (ScreenSaveLoader::editorScreenPath.empty())
        path = GetSavePath() + ScreenSaveLoader::NumberedName(levelIndex);
    else if (levelIndex == 0)
        path = ScreenSaveLoader::editorScreenPath;
    // The numbered file of this screen is made when it isn't there yet.
    if (!path.empty() && !eng::Paths::Exists(path)) {
        if (auto written = SaveFile::WriteScreen(path, *screen); !written)
            eng::LogError(written.error);
        return;
    }
    ScreenSaveLoader::SaveScreen(*screen, path);
}

void ScreenWriter::SetScreenFromFile() {
    const std::string path = GetSavePath() + ScreenSaveLoader::NumberedName(levelIndex);
    std::optional<Screen> read = ScreenSaveLoader::TryLoadScreen(path);
    if (!read) {
        eng::LogWarningF("save file conflicts, abandoning load for screen {}", levelIndex);
        return;
    }
    LoadScreen(*read);
}

std::string ScreenWriter::GetSavePath() {
    return ScreenSaveLoader::GetAssetPath();
}

void ScreenWriter::LoadBelow() {
    if (!map || !rule_) return;
    const eng::Vec3i origin = mapOrigin();
    for (int x = 0; x < Screen::w; ++x)
        for (int y = -1; y >= -17; --y) map->SetTile(origin + eng::Vec3i(x, y, 0), rule_);
}

}  // namespace Lyren
