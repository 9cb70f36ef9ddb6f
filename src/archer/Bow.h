// The archer's bow: slides back and bends with the pull, turns toward where the archer will fly,
// and splays its two string halves less the harder it is drawn.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Lyren {

class Bow : public eng::Component {
  public:
    eng::Object* bow = nullptr;  // the limb graphic, stretched by Flex
    eng::Object* arrowHead = nullptr;
    eng::Object* guideLeft = nullptr;
    eng::Object* guideRight = nullptr;
    eng::Vec3 arrowHeadDefaultScale;
    eng::Vec3 arrowHeadDefaultPosition;
    eng::Vec3 gLeftDefaultPos;
    eng::Vec3 gRightDefaultPos;
    eng::Vec2 offset;  // the resting local position

    // The look, from assets/archer/bow.json.
    float slide = 0.05f;      // local units the bow moves back per unit of direction × power
    float narrowing = 0.4f;   // the limb's width lost at full draw
    float stretching = 1.2f;  // the limb's height gained at full draw
    float restSplay = 40;     // degrees each string half turns out at rest
    float drawnSplay = 2;     // ... and at full draw

    void Draw(eng::Vec2 direction, float power);
    void Loose();
    // Turns the bow so that its up axis points along `direction` (a zero direction leaves it).
    void AngleBow(eng::Vec2 direction);
    void Flex(float amount);
    void SetOffset(eng::Vec2 offset_) { offset = offset_; }

    void Start() override;

  private:
    void PlaceGuide(eng::Object* guide, eng::Vec3 defaultPos, float degrees);
};

}  // namespace Lyren
