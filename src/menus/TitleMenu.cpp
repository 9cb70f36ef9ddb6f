#include "menus/TitleMenu.h"

#include "frame/hub/GameSystem.h"

namespace Lyren {

namespace {
void Prepare(const SceneReference& scene) {
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(scene);
}
}  // namespace

void TitleMenu::LoadSettings() {
    Prepare(settingsScene);
}

void TitleMenu::LoadWorldSelect() {
    Prepare(worldSelect);
}

void TitleMenu::LoadAboutScene() {
    Prepare(aboutScene);
}

void TitleMenu::LoadEditorScene() {
    Prepare(editorScene);
}

void TitleMenu::LoadGameScene() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    const SaveData& s = sys->saveData;
    if (s.allWorldData.empty() || s.finishedCurrentWorld) {
        LoadWorldSelect();
        return;
    }
    GameSystem::currentWorld = &sys->saveData.world;
    Prepare(gameScene);
}

bool TitleMenu::OnMessage(std::string_view method, const std::any&) {
    if (method == "LoadSettings")
        LoadSettings();
    else if (method == "LoadWorldSelect")
        LoadWorldSelect();
    else if (method == "LoadAboutScene")
        LoadAboutScene();
    else if (method == "LoadEditorScene")
        LoadEditorScene();
    else if (method == "LoadGameScene")
        LoadGameScene();
    else
        return false;
    return true;
}

}  // namespace Lyren
