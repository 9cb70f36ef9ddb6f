#include "creatures/Creature.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "creatures/Cage.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Notification.h"
#include "progress/records/SaveData.h"
#include "world/ScreenScroller.h"
#include "world/records/ScriptableCreature.h"
#include "world/records/World.h"

namespace Lyren {

namespace {

// The world being climbed, as the scroller shows it; null outside a play scene.
const World* CurrentWorld() {
    GameEngine* hub = GameEngine::e;
    return hub && hub->scroller ? hub->scroller->world : nullptr;
}

// The saved records of `w`, when its progress is kept.
WorldSaveData* RecordsOf(const World* w) {
    GameSystem* sys = GameSystem::system;
    if (!sys || !w || w->id.empty()) return nullptr;
    auto it = sys->saveData.allWorldData.find(w->id);
    return it == sys->saveData.allWorldData.end() ? nullptr : &it->second;
}

}  // namespace

eng::Rgba CreatureHueColour(float h) {
    constexpr float s = 0.65f, v = 1;
    h = h - std::floor(h);
    const float sector = h * 6;
    const int i = int(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void Creature::Reset() {
    ++resets;
    body = object->GetComponent<eng::Rigidbody2D>();
    if (body) {
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
        body->SetVelocity({});
    }
    bulletTime = SimpleAnimation(0, 1, kBulletTimeSeconds, curve, false, true, 0);
    jumped = false;
    if (renderer) {
        renderer->sprite = idleSprite;
        if (creature && creature->sprite) renderer->sprite = creature->sprite;
    }
    saved.RemoveAllListeners();
}

void Creature::SetCreature(const ScriptableCreature* c) {
    creature = c;
    if (renderer && c && c->sprite) renderer->sprite = c->sprite;
}

void Creature::SetHue(float h) {
    if (renderer) renderer->color = CreatureHueColour(h);
}

void Creature::Save() {
    saved.Invoke();
    const World* world = CurrentWorld();
    if (!world || world->id.empty()) return;
    WorldSaveData* records = RecordsOf(world);
    if (!records || !saveData) return;
    auto it = std::find_if(records->deer.begin(), records->deer.end(),
                           [&](const DeerSaveData& d) { return &d == saveData; });
    if (it == records->deer.end()) {
        eng::LogWarningF("The rescued creature's record is not among world '{}''s", world->name);
        return;
    }
    eng::LogInfoF("Rescued creature {} on screen {}", it - records->deer.begin(), it->screen);
    it->saved = true;
    it->savedEver = true;
    // A rescue is progress the player must never lose, so it is on disk before the leap.
    GameSystem::Save();
}

void Creature::Jump() {
    jumpTime = engine().time.time;
    jumped = true;
    if (!body) return;
    body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    body->SetVelocity(direction.Normalized() * power);
}

Creature::RescueTexts Creature::ChooseTexts() const {
    const std::string name = creature ? creature->name : std::string("creature");
    const World* world = CurrentWorld();
    const WorldSaveData* records = RecordsOf(world);
    if (!world || world->id.empty() || !records)
        return {"Saved the " + name + "!", "Thank goodness!"};
    return {"Saved a " + name + "!",
            fmt::format("That's {} of {}!", records->deerSaved(), records->deer.size())};
}

void Creature::OnTriggerEnter(eng::Collider* other) {
    if (jumped || !other || !other->object) return;
    const int player = engine().layers.NameToLayer("Player");
    if (player < 0 || other->object->layer != player) return;
    Save();
    Jump();
    GameSystem* sys = GameSystem::system;
    if (sys) sys->PlayClip(successClip, sys->SFXSource);
    // The cage it leaps from is the scene's one, hung where this creature waited.
    if (GameEngine* hub = GameEngine::e; hub && hub->cage && hub->cage->isActiveAndEnabled())
        hub->cage->Rattle();
    RescueTexts texts = ChooseTexts();
    if (GameEngine* hub = GameEngine::e; hub && hub->notification) {
        if (renderer) hub->notification->SetupDeerNotification(renderer->color);
        hub->notification->PlayNotification(texts.header, texts.subline,
                                            creature ? creature->sprite : idleSprite, false);
    }
    const float time = engine().time.time;
    eng::Analytics::CustomEvent("Creature Saved", {{"time", time}});
    eng::LogInfoF("Analytics Creature Saved: sent (time {:.2f})", time);
    if (aggressive) bulletTime.Animate(0, 1, true);
}

eng::SpritePtr Creature::IdleFrame() const {
    if (!creature || creature->idle.empty())
        return creature && creature->sprite ? creature->sprite : idleSprite;
    // The waiting pictures follow the unscaled clock, so they breathe while a menu is open.
    const size_t n = creature->idle.size();
    const float t = engine().time.unscaledTime * std::max(idleFrameRate, 0.f);
    return creature->idle[size_t(t) % n];
}

void Creature::Update() {
    if (jumped && engine().time.time - jumpTime > lifeSpan) {
        object->SetActive(false);
        return;
    }
    if (renderer && body && body->bodyType() == eng::RigidbodyType2D::Dynamic) {
        const bool rising = body->velocity().y > 0;
        eng::SpritePtr own =
            creature ? (rising ? creature->jumpSprite : creature->fallSprite) : nullptr;
        renderer->sprite = own ? own : (rising ? jumpSprite : fallSprite);
    } else if (renderer && !jumped) {
        if (eng::SpritePtr idle = IdleFrame()) renderer->sprite = idle;
    }

    if (!bulletTime.animating) return;
    bulletTime.Update();  // the frame it finishes on still sets the values
    const float v = std::max(bulletTime.value, 0.f);
    // The slow motion stands as a time request of its own, so a menu opened meanwhile (the
    // rescue's notification) holds the game still again once it is over.
    GameTime::SetEffector(this, v);
    slowing_ = true;
    if (shade) {
        eng::Rgba c = shade->color;
        c.a = std::clamp(1.2f - v, 0.f, 1.f);
        shade->color = c;
    }
    if (!bulletTime.animating) EndBulletTime();
}

// A slowed game steps its physics in smaller steps, so motion stays smooth. The steps follow the
// speed the game runs at once every update has had its say: an eagle struck meanwhile may slow
// it further.
void Creature::LateUpdate() {
    if (slowing_)
        engine().time.fixedDeltaTime =
            std::max(GameTime::timeScale(), 0.01f) * GameTime::initialFixedDelta;
}

void Creature::EndBulletTime() {
    if (!slowing_) return;
    slowing_ = false;
    GameTime::RemoveEffector(this);
    engine().time.fixedDeltaTime = GameTime::initialFixedDelta;
    // Switched off as its scene goes, the shade (on the camera) may already be gone.
    const auto live = engine().FindComponents<eng::SpriteRenderer>(true);
    if (shade && std::find(live.begin(), live.end(), shade) == live.end()) shade = nullptr;
    if (shade) {
        eng::Rgba c = shade->color;
        c.a = 0;
        shade->color = c;
    }
}

// Switched off mid-way (its life over, or the screen's objects unloaded), it gives the game its
// speed back rather than leaving it slowed.
void Creature::OnDisable() {
    if (bulletTime.animating) bulletTime.animating = false;
    EndBulletTime();
}

}  // namespace Lyren
