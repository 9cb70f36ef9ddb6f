// The generated-world viewer: shows one screen of a generated tower at a time in a scene's tile
// map, ground drawn with one rule tile inside its ring of margin cells. Down and Up step through
// the screens, Return draws the screen again, C clears the map; a tower generated anew redraws
// itself.
#pragma once

#include "engine/Component.h"
#include "generation/worlds/GenTrajectory.h"
#include "generation/worlds/WorldGen.h"

namespace eng {
class TileBase;
}

namespace Lyren {

class SceneScreen;

class WorldLoader : public eng::Component {
  public:
    WorldGen* world = nullptr;
    SceneScreen* scsc = nullptr;
    eng::TileBase* tile = nullptr;
    int screenIndex = 0;
    const GenScreen* screen = nullptr;
    bool worldHasChanged = false;
    // Where the map is put so the screen sits in the middle of the view.
    eng::Vec2 screenOffset;
    GenTrajectory t;  // the first jump of the tower when last looked at
    bool drawWhiskers = false;

    void Start() override;
    void Update() override;
    void ShowScreen(int index);
};

}  // namespace Lyren
