// A character at the top of a world that talks when tapped, once the world is finished.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace Vanta {
class BoxAnimator;
struct Sheet;
}  // namespace Vanta

namespace Lyren {

class EventSequence;
class SequencePlayer;

class EndScreenNPC : public eng::Component {
  public:
    Vanta::BoxAnimator* animator = nullptr;
    const Vanta::Sheet* s_idle = nullptr;
    float idleRate = 8;
    std::shared_ptr<const EventSequence> endOfLevelSequence;
    SequencePlayer* sequencePlayer = nullptr;

    // Before the world is finished a tap does nothing.
    void Tap();

    void OnEnable() override;
    void OnPointerDown(const eng::PointerData&) override { Tap(); }
};

}  // namespace Lyren
