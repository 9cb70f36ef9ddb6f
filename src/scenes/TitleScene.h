// The title scene: the title picture and the buttons that continue the climb or open the world
// selection, the editor, the settings and the about page. Layout, texts and music are
// assets/ui/title.json.
#pragma once

#include "engine/Engine.h"

namespace Lyren {
class TitleMenu;

TitleMenu* BuildTitleScene(eng::Engine& e);
}  // namespace Lyren
