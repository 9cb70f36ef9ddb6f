#include "archer/ContactFoliage.h"

#include "archer/Wind.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "sheets/BoxAnimator.h"

namespace Lyren {

void ContactFoliage::Start() {
    startFrameB = eng::Random::Range(0, 100);
    noiseVal = 0;
    if (!wind) wind = Wind::wind;
}

void ContactFoliage::FixedUpdate() {
    if (!wind) return;
    float sample = wind->SampleNoise(object->position());
    if (sample > kStirThreshold) noiseVal += sample;
}

void ContactFoliage::Update() {
    if (bg) bg->frame = startFrameB + int(noiseVal * speed * 0.01f);
}

}  // namespace Lyren
