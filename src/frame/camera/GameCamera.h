// The play scenes' camera: the game camera holds the view's resting place, shakes it and tells
// whether a point is in, above or below the view; the follow camera pages the view sideways after
// the archer.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace Lyren {

class GameCamera : public eng::Component {
  public:
    eng::Vec3 position;
    SimpleAnimation shakeAnimation;
    float shakeIntensity = 0;

    static eng::Rect2 rect();
    bool IsInBounds(eng::Vec2 pos) const { return rect().Contains(pos); }
    // Measured from the centre so a point exactly on an edge is neither above nor below.
    bool IsAbove(eng::Vec2 pos) const;
    bool IsBelow(eng::Vec2 pos) const;
    void Shake(float intensity);

    void Start() override;
    void Update() override;
};

class FollowCamera : public eng::Component {
  public:
    GameCamera* cam = nullptr;
    eng::Vec2i index;
    eng::Object* lyren = nullptr;  // the archer's object
    eng::Vec2 lyrenPos() const;
    void Update() override;
};

}  // namespace Lyren
