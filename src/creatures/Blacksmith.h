// The blacksmith at the top of a world, hammering its anvil: its sheet's frames call Strike by
// name, and their effect boxes throw sparks.
#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace eng {
class AudioSource;
}
namespace Vanta {
class BoxAnimator;
struct Sheet;
}  // namespace Vanta

namespace Lyren {

class Blacksmith : public eng::Component {
  public:
    eng::ClipPtr a_anvilStrike;
    Vanta::BoxAnimator* animator = nullptr;
    eng::AudioSource* aSource = nullptr;
    // What it hammers away at, looping, from the first frame on.
    const Vanta::Sheet* s_idle = nullptr;
    float idleRate = 8;

    void Strike();
    void ApplyFrameProperties(Vanta::BoxAnimator* anim);

    void OnEnable() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
