// The flock of eagles that takes off from the story level's last page: while switched on, each
// bird flies along its own heading at its own speed, beating its wings through the flight
// pictures, all on the game clock, so a slowed game shows the flight slowed.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class EagleFlock : public eng::Component {
  public:
    struct Bird {
        eng::SpriteRenderer* renderer = nullptr;
        eng::Vec2 velocity;  // units a (game) second
        float phase = 0;     // the wing beat's offset, in frames
    };
    std::vector<Bird> birds;
    std::vector<eng::SpritePtr> frames;  // the wing beat
    float frameRate = 12;                // pictures a (game) second

    void OnEnable() override;
    void Update() override;

  private:
    float flown_ = 0;  // game seconds since the flock took off
};

}  // namespace Lyren
