// The wandering merchant. Stand-in until merchants are built: whether it appears is a switch,
// and when it appears it stands where the archer's planned path ends.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class Merchant : public eng::Component {
  public:
    bool wantsToAppear = false;

    bool ShouldSpawn() const { return wantsToAppear; }
    // The enabling step: the merchant waits at the end of the archer's path.
    void OnEnable() override;
};

}  // namespace Lyren
