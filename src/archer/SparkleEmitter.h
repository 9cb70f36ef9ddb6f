// A small particle emitter: sparkles that appear around its object at a settable rate, drift up
// and fade through their frames. Rings use it to glitter while the archer is near.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class SparkleEmitter : public eng::Component {
  public:
    float rateOverTime = 0;  // sparkles a second
    float radius = 0.12f;    // around the object
    float lifetime = 0.6f;   // seconds
    float rise = 0.08f;      // units a sparkle drifts up over its life
    int maxParticles = 16;
    std::vector<eng::SpritePtr> frames;  // shown in turn over a sparkle's life
    std::string sortingLayer = "Foreground";

    int aliveCount() const;
    void Update() override;

  private:
    struct Sparkle {
        eng::Object* object = nullptr;
        eng::SpriteRenderer* view = nullptr;
        eng::Vec2 start;
        float age = 0;
        bool alive = false;
    };
    void Spawn();
    std::vector<Sparkle> sparkles_;
    float due_ = 0;
};

}  // namespace Lyren
