#include "engine/Input.h"

#include <cctype>

namespace eng {

std::optional<Key> KeyFromName(std::string_view name) {
    static const std::pair<std::string_view, Key> names[] = {
        {"escape", Key::Escape},
        {"left", Key::Left},
        {"right", Key::Right},
        {"up", Key::Up},
        {"down", Key::Down},
        {"return", Key::Return},
        {"enter", Key::Return},
        {"l", Key::L},
        {"c", Key::C},
        {"i", Key::I},
        {"b", Key::B},
        {"=", Key::Equals},
        {"equals", Key::Equals},
        {"f8", Key::F8},
        {"f9", Key::F9},
        {"f10", Key::F10},
        {"f11", Key::F11},
        {"space", Key::Space},
        {"backspace", Key::Backspace},
        {"z", Key::Z},
        {"y", Key::Y},
        {"ctrl", Key::Ctrl},
        {"shift", Key::Shift},
        {"ac back", Key::Escape},
    };
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [n, k] : names)
        if (lower == n) return k;
    return std::nullopt;
}

void Input::PointerDown(Vec2 pos) {
    pointer_ = pos;
    if (!held_) wentDown_ = true;
    held_ = true;
}
void Input::PointerMove(Vec2 pos) {
    pointer_ = pos;
}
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
