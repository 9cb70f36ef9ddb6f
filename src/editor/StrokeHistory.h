// What the painter changed, stroke by stroke, so that a stroke can be taken back and done again.
// A stroke is everything painted between a press and its release; a cell painted several times in
// one stroke keeps the tile it had before the stroke and the tile it has after it.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace eng {
class TileBase;
}

namespace Lyren {

class StrokeHistory {
  public:
    struct CellChange {
        eng::Vec3i cell;
        eng::TileBase* before = nullptr;
        eng::TileBase* after = nullptr;
    };
    using Stroke = std::vector<CellChange>;

    // Strokes kept for undoing; the oldest go first.
    size_t limit = 100;

    void Begin();
    // Outside a stroke changes are not recorded (the window frames rewrite walls that way).
    void Record(eng::Vec3i cell, eng::TileBase* before, eng::TileBase* after);
    // Closes the stroke; one that changed nothing is not kept. A new stroke forgets what was
    // undone.
    void End();
    bool inStroke() const { return inStroke_; }

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The stroke to take back (apply each `before`, last change first), now redoable; empty when
    // there is none.
    Stroke Undo();
    // The stroke to do again (apply each `after` in order), now undoable.
    Stroke Redo();
    void Clear();

  private:
    std::vector<Stroke> done_, undone_;
    Stroke current_;
    bool inStroke_ = false;
};

}  // namespace Lyren
