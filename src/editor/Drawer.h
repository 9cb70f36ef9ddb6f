// A panel that slides between a closed and an open place (local positions of its object) over a
// short tween on the real clock, so it moves while game time stands still. What it holds is shown
// only while it is open. A new order restarts the slide from wherever the panel is.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace Lyren {

class Drawer : public eng::Component {
  public:
    bool open = false;
    SimpleAnimation animator;
    std::optional<eng::Curve> openCurve, closeCurve;
    eng::Vec3 closedPos, openPos;
    eng::Vec3 startPos, endPos;
    bool startOpen = false;
    float duration = 0.33f;
    std::vector<eng::Object*> contentCanvases;

    bool isOpen() const { return open; }
    float normalisedState() const;

    void Open(bool overRide);
    void Close(bool overRide);
    void Toggle();

    void Start() override;
    void Update() override;

  private:
    void Slide(eng::Vec3 to, const std::optional<eng::Curve>& curve);
};

}  // namespace Lyren
