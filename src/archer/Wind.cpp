#include "archer/Wind.h"

#include "engine/Engine.h"
#include "engine/Random.h"

namespace Lyren {

Wind* Wind::wind = nullptr;

void Wind::Awake() {
    if (singleton) wind = this;
}

void Wind::Start() {
    volume = eng::Random::Range(0.4f, 1.2f);
}

void Wind::OnDestroy() {
    if (singleton && wind == this) wind = nullptr;
}

float Wind::SampleNoise(eng::Vec2 pos) const {
    float t = engine().time.time;
    return curve.Evaluate(eng::PerlinNoise(noiseScale * pos.x + t, noiseScale * pos.y)) * volume;
}

}  // namespace Lyren
