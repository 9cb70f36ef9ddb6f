// Pointer and keys as the platform reports them. Pointer positions are in picture pixels of the
// main camera's target, origin at the bottom left, y up.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace eng {

enum class Key {
    Escape,
    Left,
    Right,
    Up,
    Down,
    Return,
    L,
    C,
    I,
    B,
    Equals,
    F8,
    F9,
    F10,
    F11,
    Space,
    Backspace,
    Z,
    Y,
    Ctrl,
    Shift,
    Other
};

// A key by the name SDL gives it ("Escape", "F11", "Up", "L", "=", …); case is ignored. Empty for
// a key the game doesn't know.
std::optional<Key> KeyFromName(std::string_view name);

class Input {
  public:
    // Platform side: called before Engine::Frame.
    void PointerDown(Vec2 pos);
    void PointerMove(Vec2 pos);
    void PointerUp(Vec2 pos);
    void KeyDown(Key k);
    void KeyUp(Key k);

    // Game side.
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return held_; }
    bool pointerWentDown() const { return wentDown_; }
    bool pointerWentUp() const { return wentUp_; }
    Vec2 pointerDelta() const { return pointer_ - lastPointer_; }
    bool GetKey(Key k) const { return !keysHeldBack_ && keysHeld_.count(k) > 0; }
    bool GetKeyDown(Key k) const { return !keysHeldBack_ && keysDown_.count(k) > 0; }
    bool GetKeyUp(Key k) const { return !keysHeldBack_ && keysUp_.count(k) > 0; }

    // While held back the game sees no keys at all: something drawn over the whole game (an
    // advertisement) has them. The keys are still tracked, so a key held through it reads as
    // held afterwards but never as pressed.
    void HoldBackKeys(bool heldBack) { keysHeldBack_ = heldBack; }
    bool keysHeldBack() const { return keysHeldBack_; }

    // Engine side: clears the per-frame flags at the end of a frame.
    void EndFrame();

  private:
    Vec2 pointer_, lastPointer_;
    bool held_ = false, wentDown_ = false, wentUp_ = false;
    std::set<Key> keysHeld_, keysDown_, keysUp_;
    bool keysHeldBack_ = false;
};

}  // namespace eng
