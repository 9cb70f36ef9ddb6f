#include "archer/CircularContact.h"

#include <cmath>

#include "archer/SparkleEmitter.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

namespace {
// The size a renderer's sprite is drawn at, scale included.
eng::Vec2 DrawnSize(const eng::SpriteRenderer& r) {
    if (!r.sprite) return {};
    eng::Vec3 s = r.object->lossyScale();
    return {r.sprite->size().x * std::fabs(s.x), r.sprite->size().y * std::fabs(s.y)};
}
}  // namespace

eng::Vec3 CircularContact::GetHitchPosition(const Archer&) const {
    return object->position();
}

void CircularContact::Start() {
    if (line) line->object->SetActive(false);
    if (!connectingLine) return;
    connectingLine->object->SetActive(connectingContact != nullptr);
    if (!connectingContact || !connectingLine->sprite) return;
    eng::Vec2 from = position(), to = connectingContact->position();
    eng::Vec2 d = to - from;
    connectingLine->object->SetRotation(std::atan2(d.y, d.x) * eng::kRad2Deg);
    float height = line ? DrawnSize(*line).y : connectingLine->sprite->size().y;
    eng::Vec2 native = connectingLine->sprite->size();
    // Sized through the scale, relative to the parent's, so the line spans exactly the gap.
    eng::Vec3 parentScale = connectingLine->object->parent()
                                ? connectingLine->object->parent()->lossyScale()
                                : eng::Vec3{1, 1, 1};
    connectingLine->object->localScale = {d.Magnitude() / native.x / std::fabs(parentScale.x),
                                          height / native.y / std::fabs(parentScale.y), 1};
}

void CircularContact::Update() {
    emissionRate = reached && DistanceToArcher() < kSparkleDistance ? kSparkleRate : 0;
    if (particleSystem) particleSystem->rateOverTime = emissionRate;
}

}  // namespace Lyren
