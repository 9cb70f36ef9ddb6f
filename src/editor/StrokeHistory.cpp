#include "editor/StrokeHistory.h"

#include <algorithm>

namespace Lyren {

void StrokeHistory::Begin() {
    if (inStroke_) End();
    current_.clear();
    inStroke_ = true;
}

void StrokeHistory::Record(eng::Vec3i cell, eng::TileBase* before, eng::TileBase* after) {
    if (!inStroke_) return;
    auto same = std::find_if(current_.begin(), current_.end(),
                             [&](const CellChange& c) { return c.cell == cell; });
    if (same != current_.end())
        same->after = after;
    else
        current_.push_back({cell, before, after});
}

void StrokeHistory::End() {
    if (!inStroke_) return;
    inStroke_ = false;
    // A cell painted back to what it was is no change at all.
    std::erase_if(current_, [](const CellChange& c) { return c.before == c.after; });
    if (current_.empty()) return;
    done_.push_back(std::move(current_));
    current_.clear();
    undone_.clear();
    if (done_.size() > limit) done_.erase(done_.begin());
}

StrokeHistory::Stroke StrokeHistory::Undo() {
    if (inStroke_) End();
    if (done_.empty()) return {};
    Stroke s = std::move(done_.back());
    done_.pop_back();
    undone_.push_back(s);
    return s;
}

StrokeHistory::Stroke StrokeHistory::Redo() {
    if (inStroke_) End();
    if (undone_.empty()) return {};
    Stroke s = std::move(undone_.back());
    undone_.pop_back();
    done_.push_back(s);
    return s;
}

void StrokeHistory::Clear() {
    done_.clear();
    undone_.clear();
    current_.clear();
    inStroke_ = false;
}

}  // namespace Lyren
