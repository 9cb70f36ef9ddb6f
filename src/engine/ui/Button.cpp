#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIModule.h"

namespace eng {

void Button::Awake() {
    engine().GetModule<UIModule>();
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const Object* o = object; o; o = o->parent()) {
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

Graphic* Button::graphic() const {
    return targetGraphic ? targetGraphic : object->GetComponent<Graphic>();
}

Button::State Button::state() const {
    if (!IsInteractable()) return State::Disabled;
    const UIModule* ui = engine().FindModule<UIModule>();
    if (ui && ui->IsPressed(object)) return State::Pressed;
    if (ui && ui->IsHovered(object)) return State::Highlighted;
    return State::Normal;
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng
