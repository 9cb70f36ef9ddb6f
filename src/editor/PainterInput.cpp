/*
 * Turns pointer events into toolbar strokes: a press opens the stroke before painting its first
 * cell, and a release calls FinishDrawing before it closes the stroke.
 */
#include "editor/PainterInput.h"

#include "editor/EditorToolBar.h"

namespace Lyren {

void PainterInput::OnPointerDown(const eng::PointerData&) {
    if (!toolBar) return;
    toolBar->BeginStroke();
    toolBar->PlaceBlockFromMousePos(false);
}

void PainterInput::OnPointerDrag(const eng::PointerData&) {
    if (!toolBar) return;
    toolBar->PlaceBlockFromMousePos(true);
    toolBar->StartDrawing();
}

void PainterInput::OnPointerUp(const eng::PointerData&) {
    if (!toolBar) return;
    toolBar->FinishDrawing();
    toolBar->EndStroke();
}

}  // namespace Lyren
