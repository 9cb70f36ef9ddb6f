// The painting surface over the play field: a press paints the cell under the pointer, a drag
// paints along its way and hides the toolbar while the stroke is drawn, the release ends the
// stroke and shows the toolbar again.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class EditorToolBar;

class PainterInput : public eng::Component {
  public:
    EditorToolBar* toolBar = nullptr;

    void OnPointerDown(const eng::PointerData& p) override;
    void OnPointerDrag(const eng::PointerData& p) override;
    void OnPointerUp(const eng::PointerData& p) override;
};

}  // namespace Lyren
