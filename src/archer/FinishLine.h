// The trigger across the top of a world's last screen: the archer passing it is handed to the
// victory screen, which flies her onto the victory ledge.
#pragma once

#include "engine/Component.h"

namespace Lyren {

// What the finish line hands the archer to (the victory screen, a layer above).
class VictoryTarget {
  public:
    virtual ~VictoryTarget() = default;
    virtual void FinishLevel() = 0;
};

// The line starts at the top screen's top edge, where the view turns, and reaches out past the
// tower's sides, so every flight that leaves the top finishes, however low it peaks or however
// far sideways it goes. It takes the archer only once the view has turned to the victory place
// above: the turn re-plans a flight, and would undo the final one begun before it.
class FinishLine : public eng::Component {
  public:
    VictoryTarget* victoryScreen = nullptr;
    float halfHeight = 0;  // from the line's centre down to its bottom

    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerStay(eng::Collider* other) override;

  private:
    void Take(eng::Collider* other);
};

}  // namespace Lyren
