#include "sheets/AnimationEffectPool.h"

#include <climits>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/ObjectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/JsonFields.h"
#include "sheets/SheetLoader.h"

namespace Vanta {

AnimationEffectPool* AnimationEffectPool::current = nullptr;

namespace {

// Rides on each effect and gives it back once its sheet has ended, so puffs don't pile up.
class EffectReturn : public eng::Component {
  public:
    explicit EffectReturn(AnimationEffectPool* p) : pool(p) {}
    AnimationEffectPool* pool;
    void LateUpdate() override {
        auto* anim = object->GetComponent<BoxAnimator>();
        if (pool && anim && !anim->IsPlaying()) pool->Despawn(object);
    }
};

const std::map<std::string, const Sheet * AnimationEffectPool::*>& SheetFields() {
    using P = AnimationEffectPool;
    static const std::map<std::string, const Sheet * P::*> fields{
        {"s_step_dust", &P::s_step_dust},
        {"s_skid_dust", &P::s_skid_dust},
        {"s_jump_dust", &P::s_jump_dust},
        {"s_guard_flash", &P::s_guard_flash},
        {"s_diamond_flare", &P::s_diamond_flare},
        {"s_wind_Flare", &P::s_wind_Flare},
        {"s_discharge", &P::s_discharge},
        {"s_feather_puff", &P::s_feather_puff},
        {"s_anvil_sparks", &P::s_anvil_sparks},
        {"s_trinket_sparkle", &P::s_trinket_sparkle},
        {"s_direction_up", &P::s_direction_up},
        {"s_direction_upRight", &P::s_direction_upRight},
        {"s_direction_right", &P::s_direction_right},
        {"s_direction_downRight", &P::s_direction_downRight},
        {"s_direction_down", &P::s_direction_down},
        {"s_direction_downLeft", &P::s_direction_downLeft},
        {"s_direction_left", &P::s_direction_left},
        {"s_direction_upLeft", &P::s_direction_upLeft},
    };
    return fields;
}

}  // namespace

eng::ObjectTemplate AnimationEffectPool::DefaultEffectTemplate() {
    return [](eng::Engine& e, eng::Object* parent) {
        eng::Object* root = e.CreateObject("Effect", parent);
        bool wasActive = root->activeSelf();
        root->SetActive(false);  // so the animator wakes with its renderer already linked
        eng::Object* spriteObj = e.CreateObject("Sprite", root);
        auto* r = spriteObj->AddComponent<eng::SpriteRenderer>();
        auto* anim = root->AddComponent<BoxAnimator>();
        anim->spriteRenderer = r;
        root->SetActive(wasActive);
        return root;
    };
}

eng::ObjectTemplate AnimationEffectPool::DefaultGhostTemplate() {
    return [](eng::Engine& e, eng::Object* parent) {
        eng::Object* root = e.CreateObject("Ghost", parent);
        e.CreateObject("Sprite", root)->AddComponent<eng::SpriteRenderer>();
        return root;
    };
}

void AnimationEffectPool::Awake() {
    if (current && current != this) return;  // one pool per scene: a second one stays idle
    current = this;
    eng::Object* effects_ = engine().CreateObject("Free effects", object);
    effectPool_ = effects_->AddComponent<Lyren::ObjectPool>();
    effectPool_->maxQueueSize = INT_MAX;
    eng::Object* ghosts = engine().CreateObject("Free ghosts", object);
    ghostPool_ = ghosts->AddComponent<Lyren::ObjectPool>();
    ghostPool_->maxQueueSize = INT_MAX;
    if (effects.empty()) LoadTable();
}

void AnimationEffectPool::OnDestroy() {
    if (current == this) current = nullptr;
}

bool AnimationEffectPool::LoadTable(const std::string& assetPath) {
    using namespace json;
    std::string file = eng::Paths::Asset(assetPath);
    std::string text;
    if (!eng::Paths::ReadFile(file, text)) {
        eng::LogErrorF("{}: the effect table could not be read", file);
        return false;
    }
    std::map<std::string, Effect> table;
    try {
        Json root = Json::parse(text);
        const auto& fields = SheetFields();
        const Json& sheets = NeedObject(Need(root, "", "sheets"), "sheets");
        for (auto it = sheets.begin(); it != sheets.end(); ++it) {
            auto f = fields.find(it.key());
            if (f == fields.end())
                throw FieldError(Join("sheets", it.key()), "not an effect sheet field");
            this->*(f->second) = Sheets::Get(String(*it, Join("sheets", it.key())));
        }
        if (const Json* l = Maybe(root, "sortingLayer"))
            sortingLayerName = String(*l, "sortingLayer");
        sortingOrder = IntOr(root, "", "sortingOrder", sortingOrder);
        const Json& rows = NeedArray(Need(root, "", "effects"), "effects");
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string at = Join("effects", i);
            Effect fx;
            std::string field = String(Need(rows[i], at, "sheet"), Join(at, "sheet"));
            auto f = fields.find(field);
            if (f == fields.end())
                throw FieldError(Join(at, "sheet"), "'" + field + "' is not an effect sheet field");
            fx.sheet = f->second;
            fx.rate = FloatOr(rows[i], at, "rate", 12);
            fx.lockToParent = BoolOr(rows[i], at, "lockToParent", false);
            fx.flipHorizontal = BoolOr(rows[i], at, "flipHorizontal", false);
            fx.flipVertical = BoolOr(rows[i], at, "flipVertical", false);
            table[String(Need(rows[i], at, "name"), Join(at, "name"))] = fx;
        }
    } catch (const FieldError& e) {
        eng::LogErrorF("{}: {}: {}", file, e.field, e.what());
        return false;
    } catch (const nlohmann::json::exception& e) {
        eng::LogErrorF("{}: not valid JSON: {}", file, e.what());
        return false;
    }
    effects = std::move(table);
    return true;
}

void AnimationEffectPool::ApplyEffects(BoxAnimator* anim) {
    const Sheet* sheet = anim ? anim->GetSheet() : nullptr;
    if (!sheet) return;
    int f = anim->GetCurrentFrame();
    for (const Group& g : sheet->groups) {
        if (g.myBoxType != "Effect") continue;
        for (const Layer& layer : g.layers) {
            if (size_t(f) >= layer.hitboxes.size()) continue;
            const Hitbox& h = layer.hitboxes[size_t(f)];
            if (h.type != Hitbox::FrameType::Keyframe) continue;
            for (const BoxProperty& p : h.properties) {
                if (p.name != "boxTag") continue;
                eng::Vec2 offset = BoxCentre(h.box, sheet->frames[size_t(f)]);
                FindEffect(p.stringVal, eng::Vec3(offset.x, offset.y, 0), anim->object);
            }
        }
    }
}

eng::Object* AnimationEffectPool::FindEffect(const std::string& s, eng::Vec3 offset,
                                             eng::Object* parent) {
    auto it = effects.find(s);
    if (it == effects.end()) return nullptr;
    const Effect& fx = it->second;
    return SpawnEffect(this->*(fx.sheet), offset, parent, fx.lockToParent, fx.flipHorizontal,
                       fx.flipVertical, fx.rate);
}

eng::Object* AnimationEffectPool::SpawnEffect(const Sheet* animation, eng::Vec3 position,
                                              eng::Object* parent) {
    return SpawnEffect(animation, position, parent, 12);
}

eng::Object* AnimationEffectPool::SpawnEffect(const Sheet* animation, eng::Vec3 position,
                                              eng::Object* parent, float frameRate) {
    return SpawnEffect(animation, position, parent, false, false, false, frameRate);
}

eng::Object* AnimationEffectPool::SpawnEffect(const Sheet* animation, eng::Vec3 offset,
                                              eng::Object* parent, bool lockToParent, bool, bool,
                                              float frameRate) {
    return SpawnEffect(animation, offset, parent, lockToParent, false, false, frameRate,
                       sortingLayerName, sortingOrder);
}

void AnimationEffectPool::Place(eng::Object* t, eng::Vec3 offset, eng::Object* parent,
                                bool lockToParent) {
    t->SetParent(lockToParent ? parent : nullptr, false);
    if (parent) {
        t->SetPosition(parent->position());
        // A left-facing parent (negative horizontal scale) mirrors the effect.
        t->localScale = parent->localScale;
        t->SetRotation(parent->rotation());
    }
    if (!t->children().empty()) {
        eng::Object* child = t->children().front();
        child->localPosition = offset;
        child->localRotation = 0;
    }
}

// The flip flags are accepted and, as before, mirror nothing beyond the parent's scale.
eng::Object* AnimationEffectPool::SpawnEffect(const Sheet* animation, eng::Vec3 offset,
                                              eng::Object* parent, bool lockToParent, bool, bool,
                                              float frameRate, const std::string& sortingLayerName_,
                                              int sortingOrder_) {
    if (!effectPool_) {
        eng::LogError("AnimationEffectPool: this pool isn't the scene's current one");
        return nullptr;
    }
    if (!animation) {
        eng::LogWarning("AnimationEffectPool: an effect without a sheet was asked for");
        return nullptr;
    }
    if (!effectPool_->myObject)
        effectPool_->myObject =
            animationEffectPrefab ? animationEffectPrefab : DefaultEffectTemplate();
    eng::Object* t = effectPool_->SpawnObject();
    if (!t) return nullptr;
    auto* anim = t->GetComponent<BoxAnimator>();
    if (!anim) {
        eng::LogErrorF("AnimationEffectPool: the effect template made '{}' without a BoxAnimator",
                       t->name);
        effectPool_->Despawn(t);
        return nullptr;
    }
    if (!t->GetComponent<EffectReturn>()) t->AddComponent<EffectReturn>(this);
    Place(t, offset, parent, lockToParent);
    // A recycled effect may still hold the same sheet: it starts again from its first frame.
    anim->Play(animation, frameRate, false, true);
    if (eng::SpriteRenderer* r = anim->GetSpriteRenderer()) {
        r->sortingLayer = sortingLayerName_;
        r->sortingOrder = sortingOrder_;
    }
    if (hitstopNext) {
        anim->HitStop(nextHitstopVal);
        hitstopNext = false;
    }
    return t;
}

void AnimationEffectPool::Despawn(eng::Object* t) {
    if (effectPool_ && t) effectPool_->Despawn(t);
}

eng::Object* AnimationEffectPool::SpawnGhostEffect(eng::SpriteRenderer* parentRenderer,
                                                   eng::Vec3 offset, eng::Object* parent,
                                                   bool lockToParent, bool, bool) {
    if (!ghostPool_) return nullptr;
    if (!ghostPool_->myObject)
        ghostPool_->myObject = ghostEffectPrefab ? ghostEffectPrefab : DefaultGhostTemplate();
    eng::Object* t = ghostPool_->SpawnObject();
    if (!t) return nullptr;
    Place(t, offset, parent, lockToParent);
    eng::SpriteRenderer* r = t->GetComponentInChildren<eng::SpriteRenderer>();
    if (r && parentRenderer) {
        r->sprite = parentRenderer->sprite;
        r->sortingLayer = parentRenderer->sortingLayer;
        r->sortingOrder = parentRenderer->sortingOrder - 1;
    }
    return t;
}

void AnimationEffectPool::DespawnGhost(eng::Object* t) {
    if (ghostPool_ && t) ghostPool_->Despawn(t);
}

size_t AnimationEffectPool::FreeEffects() const {
    return effectPool_ ? effectPool_->freeObjects.size() : 0;
}
size_t AnimationEffectPool::EffectsOut() const {
    return effectPool_ ? effectPool_->activeObjects.size() : 0;
}
size_t AnimationEffectPool::FreeGhosts() const {
    return ghostPool_ ? ghostPool_->freeObjects.size() : 0;
}

}  // namespace Vanta
