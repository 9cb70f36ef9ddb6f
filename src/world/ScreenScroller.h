// Keeps the screens around the archer loaded as it climbs: a ring of writers shows the active
// screen and two on either side. When the archer leaves the view at the top or bottom the ring
// turns by one screen, the camera follows, and the new screen is announced to the characters
// that live on it. It also records the archer's progress whenever the archer asks for a save,
// and notices the end of the world: above the top screen waits the victory place.
//
// Scene arrangement: the scroller's node holds the map node, whose child is the tile map (one
// block right and up, so the map node's place is the corner of the margin ring) with the writers
// and the victory place under it. A cycle moves the map node and the scroller's node by a screen
// in opposite directions: loaded terrain stays put in the world while the camera moves on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "world/WrittenScreen.h"
#include "world/records/World.h"

namespace eng {
class Object;
class Tilemap;
}  // namespace eng

namespace Lyren {

class Archer;
class Environment;
class GameCamera;
class ScreenWriter;
class ScriptableWorld;

class ScreenScroller : public eng::Component {
  public:
    eng::Event<> cycleUp, cycleDown;
    // Raised when a screen becomes the active one in play (after the setup and each cycle, before
    // `cycleUp`/`cycleDown`), once the previous screen's characters are taken away: the
    // characters of the new one are placed by its listeners.
    eng::Event<const WrittenScreen&> screenWritten;

    World* world = nullptr;
    Archer* lyren = nullptr;
    int levelIndex = 0;
    eng::Tilemap* map = nullptr;
    eng::Object* mapNode = nullptr;  // the node placed at baseMapOffset; parent of the map
    eng::Vec2 baseMapOffset{-0.96f, -1.6f};
    std::vector<ScreenWriter*> screens;
    const Environment* environment = nullptr;
    eng::Object* victoryScreen = nullptr;
    eng::Vec2 screenSize{1.8f, 3.2f};
    const ScriptableWorld* scriptableWorld = nullptr;  // the world asset the level editor edits
    GameCamera* gameCamera = nullptr;                  // falls back to the scene hub's

    int activeScreenIndex() const { return activeScreenIndex_; }
    ScreenWriter* activeScreen() const;
    bool levelFinished() const { return levelFinished_; }
    bool IsFinished() const { return levelFinished_; }

    void SetupScreens();
    void UnloadScreens();
    void CycleUp();
    void CycleDown();
    void RefreshObjects();
    void SaveInfo();
    void SaveScreens();
    void LoadWorld();
    // Makes the environment's backdrop (in place of any made before) and has it follow this
    // scroller.
    void MakeBackground();
    eng::Object* background() const { return background_; }
    void ExportWorld();
    static std::string GetWorldStream(const World& w);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void StartInEditor();
    void StartInPlay();
    void CheckInputs();
    void MoveCamera(float dy);
    void AfterCycle();
    void Reload(ScreenWriter* w, int index);
    void LinkRestingContact();

    int activeScreenIndex_ = 0;
    bool levelFinished_ = false;
    bool linkContact_ = false;         // a resumed archer still has to find the contact it rests on
    std::unique_ptr<World> ownWorld_;  // a world made here (editor or export)
    eng::Object* background_ = nullptr;
};

}  // namespace Lyren
