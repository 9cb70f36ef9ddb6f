/*
 * Runs the commands of the editor's menu: storing screens, sharing one as text and leaving for the
 * library scene. Save hands the whole job to the scroller, while the file and text exports work on
 * the active screen alone and call WriteToScreen before they read the writer's screen. Import goes
 * the other way and paints through the toolbar. EditorToken::screenPath outlives this component: a
 * file save sets it, and leaving the editor clears it.
 */
#include "editor/EditorUI.h"

#include <fstream>

#include "editor/EditorToken.h"
#include "editor/EditorToolBar.h"
#include "editor/ScreenText.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

namespace Lyren {

// Adds object to the hub's menus; CloseMenu takes it off again, and so does OnDestroy for a menu
// still open at that point.
void EditorUI::OpenMenu() {
    if (GameEngine::e) GameEngine::e->AddMenu(object);
    if (menuButton) menuButton->SetActive(false);
    if (menu) menu->SetActive(true);
}

void EditorUI::CloseMenu() {
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
    if (menuButton) menuButton->SetActive(true);
    if (menu) menu->SetActive(false);
}

void EditorUI::LoadLibrary() {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(libraryScene);
}

void EditorUI::Save() {
    if (scroller) scroller->SaveScreens();
}

void EditorUI::SaveAndExit() {
    Save();
    LoadLibrary();
}

void EditorUI::ExitWithoutSaving() {
    LoadLibrary();
}

std::string EditorUI::SaveToFile() {
    ScreenWriter* w = scroller ? scroller->activeScreen() : nullptr;
    if (!w) return {};
    // WriteToScreen returns true for a screen with nothing on it, so an empty screen stops here
    // before any file is touched.
    if (w->WriteToScreen() || !w->screen) {
        eng::LogWarning("Editor: the screen is empty; no screen file was written");
        return {};
    }
    // The screen goes back to the file it came from; a new screen gets a file of its own, which
    // it keeps for the rest of the session. A new screen never goes over another file.
    std::string path = w->levelIndex == 0 ? EditorToken::screenPath : std::string();
    std::optional<std::string> written = ScreenSaveLoader::SaveScreen(*w->screen, path);
    if (!written) return {};
    // Reached only after a successful write, so a failed save leaves the remembered path as it
    // was.
    if (w->levelIndex == 0) EditorToken::screenPath = *written;
    return *written;
}

std::string EditorUI::TextPath() {
    return eng::Paths::DataDir() + "/Shared/screen.world";
}

std::string EditorUI::ExportText() {
    ScreenWriter* w = scroller ? scroller->activeScreen() : nullptr;
    if (!w || !scroller->world) return {};
    // Unlike in SaveToFile, an empty screen is no failure here: a blank Screen is exported in its
    // place.
    const Screen screen = !w->WriteToScreen() && w->screen ? *w->screen : Screen();
    const std::string path = TextPath();
    eng::Paths::CreateDirectories(eng::Paths::DataDir() + "/Shared");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ScreenText::Format(screen, scroller->world->environment);
    // A failed open, write or flush leaves the stream in a failed state, so this one test covers
    // all three.
    if (!out.flush()) {
        eng::LogErrorF("Editor: {} could not be written", path);
        return {};
    }
    eng::LogInfoF("Screen written as text to {}", path);
    return path;
}

bool EditorUI::ImportText() {
    const std::string path = TextPath();
    std::string text;
    if (!eng::Paths::ReadFile(path, text)) {
        eng::LogErrorF("Editor: there is no screen text to read at {}", path);
        return false;
    }
    std::optional<Screen> screen = ScreenText::Parse(text, path);
    ScreenWriter* w = scroller ? scroller->activeScreen() : nullptr;
    // These checks come before the stroke opens, so a refused import, such as one during play,
    // paints nothing.
    if (!screen || !w || !toolBar || toolBar->inPlay()) return false;
    // Painted as one stroke, so one undo takes the whole screen back.
    toolBar->BeginStroke();
    for (const Block& b : screen->blocks) {
        // Blocks outside the screen's own cells are skipped: x may run from 0 to Screen::w - 1, so
        // one at Screen::w is not painted.
        if (b.pos.x < 0 || b.pos.x >= Screen::w || b.pos.y < 0 || b.pos.y >= Screen::h) continue;
        const eng::Vec3 at =
            w->S2W(eng::Vec2(b.pos)) + eng::Vec3(Block::size / 2, Block::size / 2, 0);
        toolBar->PlaceBlock(eng::Vec2(at), toolBar->GetTileFromKind(b.kind));
    }
    toolBar->EndStroke();
    eng::LogInfoF("Screen painted from {}", path);
    return true;
}

void EditorUI::OnDestroy() {
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
    // Leaving the editor forgets the chosen screen; reloading the editor keeps it.
    if (engine().activeScene() != editorScene) EditorToken::screenPath.clear();
}

}  // namespace Lyren
