/*
 * Passes a thumbnail's screen path to the level editor and asks for the editor scene. The path is
 * set before the load is requested, and a damaged file returns early, leaving the previous path as
 * it was.
 */
#include "editor/EditorLink.h"

#include "editor/EditorToken.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenThumb.h"

namespace Lyren {

void EditorLink::Start() {
    if (button) button->onClick.AddListener(this, [this] { LoadScene(); });
}

bool EditorLink::LoadScene() {
    if (!thumb) return false;
    if (thumb->damaged()) {
        eng::LogWarningF("Screen file {} is damaged; it is not opened in the editor",
                         thumb->screenPath);
        return false;
    }
    EditorToken::screenPath = thumb->screenPath;
    if (GameSystem::system) GameSystem::system->PrepareSceneLoad(scene);
    return true;
}

}  // namespace Lyren
