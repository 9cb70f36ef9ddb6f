#include "engine/Input.h"

namespace eng {

void Input::PointerDown(Vec2 pos) {
    pointer_ = pos;
    if (!held_) wentDown_ = true;
    held_ = true;
}
void Input::PointerMove(Vec2 pos) { pointer_ = pos; }
void Input::PointerUp(Vec2 pos) {
    pointer_ = pos;
    if (held_) wentUp_ = true;
    held_ = false;
}
void Input::KeyDown(Key k) {
    if (!keysHeld_.count(k)) keysDown_.insert(k);
    keysHeld_.insert(k);
}
void Input::KeyUp(Key k) {
    if (keysHeld_.erase(k)) keysUp_.insert(k);
}
void Input::EndFrame() {
    wentDown_ = wentUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    lastPointer_ = pointer_;
}

}  // namespace eng
