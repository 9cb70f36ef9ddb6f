/*
 * Lays objects out in a row at a fixed interval and brings one to the front by shifting the
 * wrapper the opposite way. SetEntries and the arrow keys both go through GoToIndex, which clamps
 * the index, moves the wrapper, lifts the chosen entry and raises the events. LoadSettings changes
 * only the numbers, so it has to run before SetEntries for the spacing to apply.
 */
#include "items/SteppingStrip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace Lyren {

void SteppingStrip::SetEntries(const std::vector<eng::Object*>& entries) {
    entries_ = entries;
    for (size_t k = 0; k < entries_.size(); ++k) {
        eng::Vec3 p = entries_[k]->localPosition;
        entries_[k]->localPosition = {interval * float(k), p.y, p.z};
    }
    GoToIndex(0);
}

void SteppingStrip::GoToIndex(int i) {
    // An empty strip gives 0 rather than -1, which keeps the clamp's bounds in order.
    int last = std::max(0, int(entries_.size()) - 1);
    int target = std::clamp(i, 0, last);
    bool moved = target != index_;
    index_ = target;
    if (wrapper) {
        eng::Vec3 p = wrapper->localPosition;
        // With an interval of 200, entry 3 stands at 600 and the wrapper moves to -600.
        wrapper->localPosition = {-interval * float(index_), p.y, p.z};
    }
    for (size_t k = 0; k < entries_.size(); ++k) {
        eng::Vec3 p = entries_[k]->localPosition;
        entries_[k]->localPosition = {p.x, int(k) == index_ ? lift : 0.f, p.z};
    }
    // Pressing Right on the last entry raises only the snap event, as the index stays the same.
    if (moved) ScrolledToIndex.Invoke(index_);
    SnappedToIndex.Invoke(index_);
}

void SteppingStrip::Update() {
    const eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::Right)) GoToIndex(index_ + 1);
    if (in.GetKeyDown(eng::Key::Left)) GoToIndex(index_ - 1);
}

bool SteppingStrip::LoadSettings(const std::string& assetPath) {
    nlohmann::json j;
    if (!eng::ReadJsonAsset(assetPath, j, "item strip layout")) return false;
    auto number = [&](const char* key, float& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_number())
            out = it->get<float>();
        else
            eng::LogErrorF("{}: '{}' should be a number", assetPath, key);
    };
    number("frameInterval", interval);
    number("selectedItemOffset", lift);
    return true;
}

}  // namespace Lyren
