// The title scene's buttons: continue the world being climbed, or open the world selection, the
// editor, the settings or the about page.
#pragma once

#include "engine/Component.h"
#include "frame/hub/SceneReference.h"

namespace Lyren {

class TitleMenu : public eng::Component {
  public:
    SceneReference gameScene, worldSelect, editorScene, settingsScene, aboutScene;

    void LoadSettings();
    void LoadWorldSelect();
    void LoadAboutScene();
    void LoadEditorScene();
    // Continues the saved world while it is started and not finished; otherwise the player
    // chooses one in the world selection.
    void LoadGameScene();

    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
