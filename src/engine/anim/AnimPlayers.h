// Keeps the clip bindings of every animation player in the engine, so that an object or
// component destroyed while a clip drives it is dropped from the clip instead of being written to
// after it is gone.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/AnimProperties.h"

namespace eng {

class AnimPlayers : public EngineModule {
  public:
    using EngineModule::EngineModule;

    void Add(ClipBinding* b) {
        if (std::find(bindings_.begin(), bindings_.end(), b) == bindings_.end())
            bindings_.push_back(b);
    }
    void Remove(ClipBinding* b) { std::erase(bindings_, b); }

    void ObjectDestroyed(Object* o) override {
        for (ClipBinding* b : bindings_) b->Forget(o, false);
    }
    void ComponentDestroyed(Component* c) override {
        for (ClipBinding* b : bindings_) b->Forget(c->object, true);
    }

  private:
    std::vector<ClipBinding*> bindings_;
};

}  // namespace eng
