#include "frame/InputCapture.h"

#include "frame/hub/GameSystem.h"

namespace Lyren {

void InputCapture::OnPointerDown(const eng::PointerData&) {
    if (!pauseManualInput) pointerDown.Invoke(GameSystem::mouseWorldPos());
}
void InputCapture::OnPointerDrag(const eng::PointerData&) {
    if (!pauseManualInput) pointerDrag.Invoke(GameSystem::mouseWorldPos());
}
void InputCapture::OnPointerUp(const eng::PointerData&) {
    if (!pauseManualInput) pointerUp.Invoke(GameSystem::mouseWorldPos());
}

}  // namespace Lyren
