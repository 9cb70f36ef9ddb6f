// The scene-wide tween runner: updates every registered tween once a frame and hands its value
// to the callback it was registered with. Tweens that finish during a pass leave after the pass,
// so the finishing frame still delivers the end value. One per scene; a second removes itself.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace Lyren {

class SimpleAnimation;

class GlobalAnimator : public eng::Component {
  public:
    using Callback = std::function<void(float)>;

    static GlobalAnimator* instance;

    std::vector<SimpleAnimation*> finishedProperties;

    // Registers `animation` with `value` (a tween already registered keeps its first callback),
    // then restarts it from its start value.
    static void AnimateProperty(Callback value, SimpleAnimation& animation);
    // Ends `a` at once and lets it go without a last call of its callback.
    static void ClearAnimator(SimpleAnimation& a);
    static void ClearFinishedProperties();
    // A tween that is being destroyed leaves the runner (called by ~SimpleAnimation).
    static void Forget(const SimpleAnimation* a);

    void ProcessFinished(SimpleAnimation& animation);
    bool IsRegistered(const SimpleAnimation& a) const;
    size_t RegisteredCount() const { return properties_.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ClearFinished();
    void Unregister(SimpleAnimation* a);

    // Registration order is the order of each pass.
    std::vector<std::pair<SimpleAnimation*, Callback>> properties_;
    bool duplicate_ = false;
};

}  // namespace Lyren
