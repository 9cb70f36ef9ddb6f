// The object a screen writer registered at each local cell, one registry per kind of object.
// Cells of the screen with its margin ring live in a fixed array, so registering and clearing
// never touch the heap while a screen is written; any other cell goes to a spare map.
#pragma once

#include <array>
#include <unordered_map>

#include "engine/Math.h"
#include "world/records/Screen.h"

namespace eng {
class Object;
}

namespace Lyren {

class CellRegistry {
  public:
    // The first object registered at a cell stays; later ones are not recorded.
    void TryAdd(eng::Vec3i cell, eng::Object* o) {
        eng::Object*& slot = Slot(cell);
        if (!slot) slot = o;
    }
    eng::Object* Get(eng::Vec3i cell) const {
        if (int i = Index(cell); i >= 0) return inRing_[size_t(i)];
        auto it = outside_.find(Key(cell));
        return it == outside_.end() ? nullptr : it->second;
    }
    bool Contains(eng::Vec3i cell) const { return Get(cell) != nullptr; }
    void Remove(eng::Vec3i cell) {
        if (int i = Index(cell); i >= 0)
            inRing_[size_t(i)] = nullptr;
        else
            outside_.erase(Key(cell));
    }
    void Clear() {
        inRing_.fill(nullptr);
        outside_.clear();
    }
    size_t Count() const {
        size_t n = outside_.size();
        for (eng::Object* o : inRing_) n += o != nullptr;
        return n;
    }

  private:
    static constexpr int kW = Screen::totalW, kH = Screen::totalH;
    // Registries are keyed on the cell's column and row (z is always 0).
    static eng::Vec3i Key(eng::Vec3i c) { return {c.x, c.y, 0}; }
    static int Index(eng::Vec3i c) {
        int x = c.x + 1, y = c.y + 1;
        return x >= 0 && x < kW && y >= 0 && y < kH ? x + y * kW : -1;
    }
    eng::Object*& Slot(eng::Vec3i c) {
        if (int i = Index(c); i >= 0) return inRing_[size_t(i)];
        return outside_[Key(c)];
    }

    std::array<eng::Object*, size_t(kW* kH)> inRing_{};
    std::unordered_map<eng::Vec3i, eng::Object*> outside_;
};

}  // namespace Lyren
