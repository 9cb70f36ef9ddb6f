#include "archer/Bow.h"

#include <cmath>

#include "engine/Object.h"
#include "frame/Helpers.h"

namespace Lyren {

void Bow::Start() {
    if (arrowHead) {
        arrowHeadDefaultScale = arrowHead->localScale;
        arrowHeadDefaultPosition = arrowHead->localPosition;
    }
    if (guideLeft) gLeftDefaultPos = guideLeft->localPosition;
    if (guideRight) gRightDefaultPos = guideRight->localPosition;
    Flex(0);
}

void Bow::Draw(eng::Vec2 direction, float power) {
    eng::Vec2 p = offset + direction * power * slide;
    object->localPosition = {p.x, p.y, object->localPosition.z};
    Flex(power);
}

void Bow::Loose() {
    object->localPosition = {offset.x, offset.y, object->localPosition.z};
    Flex(0);
}

void Bow::AngleBow(eng::Vec2 direction) {
    if (direction.SqrMagnitude() < 1e-12f) return;
    object->SetRotation(std::atan2(direction.y, direction.x) * eng::kRad2Deg - 90);
}

void Bow::PlaceGuide(eng::Object* guide, eng::Vec3 defaultPos, float degrees) {
    if (!guide) return;
    eng::Vec2 p = Helpers::RotateVector({defaultPos.x, defaultPos.y}, degrees);
    guide->localPosition = {p.x, p.y, defaultPos.z};
    guide->SetRotation(object->rotation() + degrees);
}

void Bow::Flex(float amount) {
    if (bow) bow->localScale = {1 - narrowing * amount, 1 + stretching * amount, 1};
    float turn = (restSplay - drawnSplay) * amount - restSplay;
    PlaceGuide(guideLeft, gLeftDefaultPos, turn);
    PlaceGuide(guideRight, gRightDefaultPos, -turn);
}

}  // namespace Lyren
