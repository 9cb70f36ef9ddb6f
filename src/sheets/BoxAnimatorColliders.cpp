// The hitbox colliders of the sheet being played: built (or reused) when a sheet starts, moved,
// resized and switched on and off as frames are shown.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "sheets/BoxAnimator.h"
#include "sheets/ColliderInfo.h"

namespace Vanta {

namespace {

constexpr const char* kUnbanMessage = "UnbanFromAll";

void SetColliderProperties(eng::BoxCollider2D* col, eng::Rect2 box, const SpriteMetrics& s,
                           bool rounded, bool trigger, const BoxData& d) {
    BoxGeometry g = ColliderGeometry(box, s, rounded);
    col->offset = g.offset;
    col->size = g.size;
    col->edgeRadius = g.edgeRadius;
    col->isTrigger = trigger;
    col->material = d.material.value_or(eng::PhysicsMaterial2D{});
}

template <class K, class V>
void Put(std::vector<std::pair<K, V>>& map, K key, V value) {
    for (auto& [k, v] : map)
        if (k == key) {
            v = value;
            return;
        }
    map.emplace_back(key, value);
}

}  // namespace

ColliderInfo* BoxAnimator::InfoOf(const Layer* layer) const {
    for (const auto& [l, info] : layerColInfo)
        if (l == layer) return info;
    return nullptr;
}

void BoxAnimator::SendUnban(eng::BoxCollider2D* col) {
    object->SendMessageUpwards(kUnbanMessage, col, false);
}

ColliderInfo* BoxAnimator::AddPair(eng::Object* child, int g, const Layer& layer, const BoxData& d,
                                   bool trigger) {
    auto* info = child->AddComponent<ColliderInfo>();
    auto* col = child->AddComponent<eng::BoxCollider2D>();
    const Hitbox& h0 = layer.hitboxes.front();
    SetColliderProperties(col, h0.box, mySheet->frames[0], d.isRounded, trigger, d);
    info->Setup(mySheet, g, 0, &h0.properties, col, this);
    hitboxes.emplace_back(col, &h0);
    layerColInfo.emplace_back(&layer, info);
    if (h0.type != Hitbox::FrameType::Keyframe) col->SetEnabled(false);
    return info;
}

void BoxAnimator::SetupColliders() {
    oldHitboxes = std::move(hitboxes);
    hitboxes.clear();
    layerColInfo.clear();
    groupData_.assign(mySheet->groups.size(), nullptr);
    for (size_t gi = 0; gi < mySheet->groups.size(); ++gi) {
        const Group& group = mySheet->groups[gi];
        if (group.collisionType == Group::CollisionType::NoCollide || group.layers.empty())
            continue;
        if (std::any_of(group.layers.begin(), group.layers.end(),
                        [](const Layer& l) { return l.hitboxes.empty(); })) {
            eng::LogErrorF(
                "BoxAnimator on {}: sheet {} has a '{}' layer without boxes; the group gets no "
                "colliders",
                object->name, mySheet->ToString(), group.myBoxType);
            continue;
        }
        const BoxData* d = preferences ? preferences->boxDictionary.Find(group.myBoxType) : nullptr;
        if (!d) {
            // The sheet editor never writes such a group; leave it without colliders and go on
            // with the others, so the previous sheet's colliders are still switched off below.
            eng::LogErrorF(
                "BoxAnimator on {}: sheet {} has a group of box type '{}', which the {} don't list",
                object->name, mySheet->ToString(), group.myBoxType,
                preferences ? VantaplexPrefs::kResourceName : "missing preferences");
            continue;
        }
        groupData_[gi] = d;
        bool trigger = group.collisionType == Group::CollisionType::Trigger;
        size_t k = 0;
        eng::Object* child = object->Find(group.myBoxType);
        if (child) {
            std::vector<eng::BoxCollider2D*> cols = child->GetComponents<eng::BoxCollider2D>();
            std::vector<ColliderInfo*> infos = child->GetComponents<ColliderInfo>();
            size_t pairs = std::min(cols.size(), infos.size());
            for (size_t j = 0; j < pairs; ++j) {
                if (k < group.layers.size()) {
                    const Layer& layer = group.layers[k];
                    const Hitbox& h0 = layer.hitboxes.front();
                    eng::BoxCollider2D* col = infos[j]->col;
                    SetColliderProperties(col, h0.box, mySheet->frames[0], d->isRounded, trigger,
                                          *d);
                    hitboxes.emplace_back(col, &h0);
                    std::erase_if(oldHitboxes, [col](const auto& p) { return p.first == col; });
                    layerColInfo.emplace_back(&layer, infos[j]);
                    ++k;
                } else {
                    cols[j]->SetEnabled(false);
                }
            }
            bool effector = child->GetComponent<eng::PlatformEffector2D>() != nullptr;
            for (; k < group.layers.size(); ++k) {
                ColliderInfo* info = AddPair(child, int(gi), group.layers[k], *d, trigger);
                if (effector) info->col->usedByEffector = true;
            }
        } else {
            child = engine().CreateObject(group.myBoxType);
            child->SetParent(object, false);  // at the animator's origin
            child->layer = d->physicsLayer;
            for (; k < group.layers.size(); ++k)
                AddPair(child, int(gi), group.layers[k], *d, trigger);
        }
    }
    for (const auto& [col, h] : oldHitboxes) {
        col->SetEnabled(false);
        SendUnban(col);
    }
    oldHitboxes.clear();
}

void BoxAnimator::StepColliders(int f) {
    if (layerColInfo.empty()) return;
    const SpriteMetrics& s = mySheet->frames[size_t(f)];
    for (size_t gi = 0; gi < mySheet->groups.size(); ++gi) {
        const Group& group = mySheet->groups[gi];
        const BoxData* d = gi < groupData_.size() ? groupData_[gi] : nullptr;
        if (group.collisionType == Group::CollisionType::NoCollide || !d) continue;
        for (const Layer& layer : group.layers) {
            ColliderInfo* r = InfoOf(&layer);
            if (!r || !r->col || size_t(f) >= layer.hitboxes.size()) continue;
            const Hitbox& h = layer.hitboxes[size_t(f)];
            eng::BoxCollider2D* c = r->col;
            SetColliderProperties(c, h.box, s, d->isRounded, c->isTrigger, *d);
            Put(hitboxes, c, &h);
            if (h.type == Hitbox::FrameType::Keyframe) {
                SendUnban(c);
                r->SetFrame(f, &h.properties);
                c->SetEnabled(true);
            } else {
                r->SetFrame(f);
            }
            if (h.type == Hitbox::FrameType::Empty) c->SetEnabled(false);
        }
    }
}

Hitbox::FrameType BoxAnimator::GetColliderType(const eng::BoxCollider2D* col) const {
    for (const auto& [c, h] : hitboxes)
        if (c == col) return h->type;
    eng::LogErrorF(
        "BoxAnimator on {}: GetColliderType of a collider that isn't one of its hitboxes",
        object->name);
    return Hitbox::FrameType::CopyFrame;
}

namespace {
ColliderInfo* RecordOf(const eng::BoxCollider2D* col) {
    if (!col) return nullptr;
    for (ColliderInfo* info : col->object->GetComponents<ColliderInfo>())
        if (info->col == col) return info;
    return nullptr;
}
}  // namespace

const std::vector<BoxProperty>* BoxAnimator::GetColliderProperties(
    const eng::BoxCollider2D* col) const {
    ColliderInfo* r = RecordOf(col);
    return r ? r->GetProperties() : nullptr;
}

const std::string* BoxAnimator::GetColliderBoxType(const eng::BoxCollider2D* col) const {
    ColliderInfo* r = RecordOf(col);
    return r ? r->GetBoxType() : nullptr;
}

bool BoxAnimator::HasColliderOfType(const std::string& name, const Sheet* s, int frame) {
    if (!s) return false;
    for (const Group& g : s->groups)
        if (g.myBoxType == name)
            for (const Layer& l : g.layers)
                if (l.HasActiveBox(frame)) return true;
    return false;
}

}  // namespace Vanta
