// The interface laid out for one frame: every active element of a canvas with its placement in
// picture pixels and the opacity and flags its canvas groups give it, in drawing order. Both the
// drawing and the pointer hit-testing read this, so what is seen is what is hit.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/render/Matrix2x3.h"

namespace eng {

class Canvas;
class Engine;
class Object;

struct UINode {
    Object* object = nullptr;
    Canvas* canvas = nullptr;
    // Element space (pixels, pivot at the origin) to picture pixels: scale then offset.
    Vec2 scale{1, 1};
    Vec2 offset;
    Rect2 rect;  // in element space
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    Vec2 ToPicture(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    Matrix2x3 pictureFromLocal() const { return {scale.x, 0, 0, scale.y, offset.x, offset.y}; }
    Rect2 pictureRect() const;  // the rectangle in picture pixels (normalised when mirrored)
};

// Top-level canvases (not inside another canvas) that are enabled and active, back to front.
std::vector<Canvas*> SortedRootCanvases(const Engine& e);

// Lays out `canvas` over a picture of `pictureSize` (running its layout groups) and appends its
// elements in drawing order; the canvas itself comes first.
void CollectCanvasNodes(Canvas& canvas, Vec2 pictureSize, std::vector<UINode>& out);

// Every element of every canvas, back to front.
std::vector<UINode> CollectAllNodes(const Engine& e, Vec2 pictureSize);

}  // namespace eng
