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

class FinishLine : public eng::Component {
  public:
    VictoryTarget* victoryScreen = nullptr;

    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace Lyren
