#include "archer/SparkleEmitter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

int SparkleEmitter::aliveCount() const {
    return int(std::count_if(sparkles_.begin(), sparkles_.end(),
                             [](const Sparkle& s) { return s.alive; }));
}

void SparkleEmitter::Spawn() {
    auto it =
        std::find_if(sparkles_.begin(), sparkles_.end(), [](const Sparkle& s) { return !s.alive; });
    if (it == sparkles_.end()) {
        if (int(sparkles_.size()) >= maxParticles) return;
        Sparkle s;
        s.object = engine().CreateObject("Sparkle", object);
        s.view = s.object->AddComponent<eng::SpriteRenderer>();
        s.view->sortingLayer = sortingLayer;
        sparkles_.push_back(s);
        it = sparkles_.end() - 1;
    }
    eng::Vec2 p = eng::Vec2(object->position()) + eng::Random::insideUnitCircle() * radius;
    it->start = p;
    it->age = 0;
    it->alive = true;
    it->object->SetActive(true);
    it->object->SetPosition({p.x, p.y, 0});
}

void SparkleEmitter::Update() {
    float dt = engine().time.deltaTime;
    if (rateOverTime > 0) {
        due_ += rateOverTime * dt;
        while (due_ >= 1) {
            due_ -= 1;
            Spawn();
        }
    } else {
        due_ = 0;
    }
    for (Sparkle& s : sparkles_) {
        if (!s.alive) continue;
        s.age += dt;
        if (s.age >= lifetime || lifetime <= 0) {
            s.alive = false;
            s.object->SetActive(false);
            continue;
        }
        float t = s.age / lifetime;
        s.object->SetPosition({s.start.x, s.start.y + rise * t, 0});
        if (!frames.empty())
            s.view->sprite = frames[std::min(frames.size() - 1, size_t(t * float(frames.size())))];
    }
}

}  // namespace Lyren
