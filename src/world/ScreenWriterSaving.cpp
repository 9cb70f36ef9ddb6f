// The way back from the tile map to a screen record: into the world, into a screen file, and
// from a screen file.
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/tilemap/Tilemap.h"
#include "progress/records/SaveFile.h"
#include "world/ScreenReadBack.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

namespace Lyren {

ScreenTiles ScreenWriter::Tiles() const {
    return {map, mapOrigin(), rule_, solutionTile, windowTile};
}

bool ScreenWriter::WriteToScreen() {
    const bool empty = ScreenReadBack::Read(Tiles(), blocks);
    if (empty)
        screen.reset();
    else if (screen && screen->blocks.size() == blocks.size())
        screen->blocks = blocks;  // same size: the copy reuses the screen's storage
    else
        screen = Screen(blocks, Screen::w, Screen::h);
    return empty;
}

void ScreenWriter::SetupAdjacentSolutionTiles(eng::Vec3i pos) {
    ScreenReadBack::BackMarkerWithGround(Tiles(), blocks, pos);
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
