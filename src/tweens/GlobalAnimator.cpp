#include "tweens/GlobalAnimator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "tweens/SimpleAnimation.h"

namespace Lyren {

GlobalAnimator* GlobalAnimator::instance = nullptr;

void GlobalAnimator::Awake() {
    properties_.clear();
    finishedProperties.clear();
    if (instance && instance != this) {
        duplicate_ = true;
        eng::LogWarningF("A second tween runner on '{}' removes itself", object->name);
        engine().Destroy(this);
        return;
    }
    instance = this;
}

void GlobalAnimator::OnDestroy() {
    if (duplicate_) return;
    // Tweens outlive the runner (their owners may be persistent): take our listener off them.
    for (auto& [a, cb] : properties_) a->finished.RemoveListener(this);
    for (SimpleAnimation* a : finishedProperties) a->finished.RemoveListener(this);
    properties_.clear();
    finishedProperties.clear();
    if (instance == this) instance = nullptr;
}

void GlobalAnimator::AnimateProperty(Callback value, SimpleAnimation& animation) {
    GlobalAnimator* g = instance;
    if (!g) {
        eng::LogError("A tween was handed to the scene's tween runner, but the scene has none");
        return;
    }
    if (!g->IsRegistered(animation)) {
        g->properties_.emplace_back(&animation, std::move(value));
        animation.finished.AddListener(g, [g](SimpleAnimation& a) { g->ProcessFinished(a); });
    }
    animation.Animate(true);
}

void GlobalAnimator::ProcessFinished(SimpleAnimation& animation) {
    finishedProperties.push_back(&animation);
}

void GlobalAnimator::ClearFinishedProperties() {
    if (instance) instance->ClearFinished();
}

void GlobalAnimator::ClearAnimator(SimpleAnimation& a) {
    a.ForceFinish();
    ClearFinishedProperties();
}

void GlobalAnimator::ClearFinished() {
    auto done = std::move(finishedProperties);
    finishedProperties.clear();
    for (SimpleAnimation* a : done) {
        Unregister(a);
        a->finished.RemoveListener(this);
    }
}

void GlobalAnimator::Forget(const SimpleAnimation* a) {
    if (!instance) return;
    std::erase_if(instance->properties_, [a](const auto& p) { return p.first == a; });
    std::erase(instance->finishedProperties, a);
}

bool GlobalAnimator::IsRegistered(const SimpleAnimation& a) const {
    return std::any_of(properties_.begin(), properties_.end(),
                       [&a](const auto& p) { return p.first == &a; });
}

void GlobalAnimator::Unregister(SimpleAnimation* a) {
    std::erase_if(properties_, [a](const auto& p) { return p.first == a; });
}

void GlobalAnimator::Update() {
    // Callbacks may register or clear tweens; walk a snapshot and skip what has left.
    auto pass = properties_;
    for (auto& [a, cb] : pass) {
        if (!IsRegistered(*a)) continue;
        a->Update();
        if (cb) cb(a->value);
    }
    ClearFinished();
}

}  // namespace Lyren
