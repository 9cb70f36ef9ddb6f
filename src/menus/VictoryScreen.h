// The victory place above a world's top screen. The finish line hands the archer to it: a forced
// flight from `start` onto the ledge at `end`, where the world's last creature waits unless it
// was freed before. From the ledge the player leaves for the world selection, and the next scene
// change shows an interstitial.
#pragma once

#include "archer/FinishLine.h"
#include "engine/Component.h"
#include "frame/hub/SceneReference.h"

namespace Lyren {

class Archer;
class Creature;

class VictoryScreen : public eng::Component, public VictoryTarget {
  public:
    eng::Object* start = nullptr;
    eng::Object* end = nullptr;
    SceneReference worldSelect;
    Creature* deer = nullptr;
    // Shown once the world is finished: the way out.
    eng::Object* leavePanel = nullptr;

    Archer* lyren() const;

    void FinishLevel() override;
    void LeaveLevel();

    void Start() override;
    void Update() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
