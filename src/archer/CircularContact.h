// A ring or round object the archer catches: it always takes the archer and puts it at its
// centre. It can be drawn joined to another contact and glitters once reached while the archer
// is near.
#pragma once

#include <string>

#include "archer/Contact.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class SparkleEmitter;

class CircularContact : public Contact {
  public:
    static constexpr float kSparkleRate = 30;     // sparkles a second while near
    static constexpr float kSparkleDistance = 4;  // world units

    std::string memo;
    bool isPhoto = false;
    eng::SpriteRenderer* line = nullptr;  // the line graphic; gives the joining line's height
    eng::SpriteRenderer* connectingLine = nullptr;  // drawn from here to connectingContact
    SparkleEmitter* particleSystem = nullptr;
    float emissionRate = 0;  // the rate last given to the emitter

    eng::Vec3 GetHitchPosition(const Archer& archer) const override;

    void Start() override;
    void Update() override;
};

}  // namespace Lyren
