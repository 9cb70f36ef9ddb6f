// The union of axis-aligned rectangles as outline loops, for composite colliders: no edge
// is left where two rectangles meet, so nothing can hit a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace eng {

struct OutlineRect {
    float xMin, yMin, xMax, yMax;
};

struct Outline {
    // Each loop keeps the solid on its left: outer boundaries run counter-clockwise, holes
    // clockwise. No two consecutive edges are collinear.
    std::vector<std::vector<Vec2>> loops;
    // The same area cut into few rectangles, for questions about the inside.
    std::vector<OutlineRect> interior;
};

// Builds outlines again and again with the same working memory (and the memory of the outline
// it fills), so a rebuild no larger than the ones before needs no allocation. The work is
// linear in the cells of the grid the rectangles' edges make.
class OutlineBuilder {
  public:
    // Coordinates closer than `weld` are taken as one, so rounding in the rectangles' positions
    // neither opens slits nor leaves slivers.
    void Build(const std::vector<OutlineRect>& rects, float weld, Outline& out);

  private:
    struct Edge {
        int from, to;  // vertex ids
        int dx, dy;    // unit grid direction
        bool used;
    };
    struct Run {
        int i0, i1;    // covered columns [i0, i1) of a row
        int interior;  // the rectangle it extends
    };
    void Axis(std::vector<float>& v, std::vector<float>& out, float weld) const;
    bool OnGrid(const std::vector<OutlineRect>& rects, float weld);
    void StartCover();
    void Cover(int i0, int i1, int j0, int j1);
    void Loops(Outline& out);
    void AddEdge(int i0, int j0, int i1, int j1);
    void EdgesFromCells();
    void EdgesFromBits();
    void Interior(Outline& out);
    // Calls f(i0, i1) for each run [i0, i1) of covered cells in row j, left to right.
    template <class F>
    void RowRuns(int j, F f) const;
    bool Covered(int i, int j) const {
        if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return false;
        return bits_ ? (rows_[size_t(j)] >> i) & 1 : cover_[size_t(j) * size_t(nx_) + size_t(i)];
    }

    std::vector<float> xv_, yv_, xs_, ys_;
    std::vector<char> cover_;
    // With at most 64 columns and rows, the covered cells are kept as bits instead, twice:
    // rows_[j] bit i and columns_[i] bit j. Boundary edges then come from a few operations a grid
    // line.
    static constexpr int kBits = 64;
    bool bits_ = false;
    std::vector<uint64_t> rows_, columns_;
    std::vector<Edge> edges_;
    std::vector<int> outgoing_;  // two slots a vertex: the edges leaving it, -1 when none
    std::vector<int> loopEdges_;
    std::vector<Run> open_, now_;
    std::vector<std::vector<Vec2>> spare_;  // emptied loops, kept for their memory
    int nx_ = 0, ny_ = 0;
};

// A one-off build.
Outline BuildOutline(const std::vector<OutlineRect>& rects, float weld);

}  // namespace eng
