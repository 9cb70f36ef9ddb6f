#include "frame/InputCapture.h"

#include "frame/Pointer.h"

namespace Lyren {

void InputCapture::OnPointerDown(const eng::PointerData&) {
    if (!pauseManualInput) pointerDown.Invoke(PointerWorldPosition());
}
void InputCapture::OnPointerDrag(const eng::PointerData&) {
    if (!pauseManualInput) pointerDrag.Invoke(PointerWorldPosition());
}
void InputCapture::OnPointerUp(const eng::PointerData&) {
    if (!pauseManualInput) pointerUp.Invoke(PointerWorldPosition());
}

}  // namespace Lyren
