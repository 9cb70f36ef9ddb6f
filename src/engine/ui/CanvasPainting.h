// Draws every canvas over a picture (the renderer calls this after its cameras).
#pragma once

namespace eng {

class Engine;
class Painter;

void PaintCanvases(const Engine& e, Painter& painter);

}  // namespace eng
