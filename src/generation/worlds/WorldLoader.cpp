/*
 * Copies one generated screen at a time into the scene's tile map and redraws it on a key press or
 * when the tower changes. Start centres the map and remembers the tower's first jump, and Update
 * compares that jump with the current one each frame. All drawing goes through ShowScreen, which
 * also sets the current index and screen.
 */
#include "generation/worlds/WorldLoader.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/tilemap/Tilemap.h"
#include "world/SceneScreen.h"

namespace Lyren {

void WorldLoader::Start() {
    screenOffset = {-Screen::w * Block::size / 2, -Screen::h * Block::size / 2};
    if (scsc && scsc->tilemap)
        scsc->tilemap->object->localPosition = {screenOffset.x, screenOffset.y, 0};
    // Remembered before the first Update, so a tower already generated isn't taken for a new one.
    if (world && !world->screens.empty() && !world->screens.front().solutions.empty())
        t = world->screens.front().solutions.front().trajectory;
    ShowScreen(0);
}

void WorldLoader::ShowScreen(int index) {
    if (!scsc || !scsc->tilemap || !world || index < 0 || index >= int(world->screens.size()))
        return;
    eng::Tilemap& map = *scsc->tilemap;
    map.ClearAllTiles();
    screenIndex = index;
    screen = &world->screens[size_t(index)];
    for (const Block& b : screen->blocks)
        if (b.kind == Block::filled) map.SetTile({b.pos.x, b.pos.y, 0}, tile);
    for (int x = -1; x <= Screen::w; ++x) {
        map.SetTile({x, -1, 0}, tile);
        map.SetTile({x, Screen::h, 0}, tile);
    }
    for (int y = -1; y <= Screen::h; ++y) {
        map.SetTile({-1, y, 0}, tile);
        map.SetTile({Screen::w, y, 0}, tile);
    }
}

void WorldLoader::Update() {
    worldHasChanged = false;
    if (world && !world->screens.empty() && !world->screens.front().solutions.empty()) {
        const GenTrajectory& first = world->screens.front().solutions.front().trajectory;
        // The length is squared, so 1e-10 means a velocity change of 0.00001.
        worldHasChanged = (first.initVel - t.initVel).SqrMagnitude() >= 1e-10f;
        t = first;
    }
    const eng::Input& in = engine().input;
    const int count = world ? int(world->screens.size()) : 0;
    // At most one redraw a frame: a step to another screen already reads the new tower, so it
    // covers a change seen in the same frame.
    if (in.GetKeyDown(eng::Key::Down) && screenIndex < count - 1)
        ShowScreen(screenIndex + 1);
    else if (in.GetKeyDown(eng::Key::Up) && screenIndex > 0)
        ShowScreen(screenIndex - 1);
    else if (in.GetKeyDown(eng::Key::Return) || worldHasChanged)
        ShowScreen(screenIndex);
    if (in.GetKeyDown(eng::Key::C) && scsc && scsc->tilemap) scsc->tilemap->ClearAllTiles();
}

}  // namespace Lyren
