// Where text sits in its rectangle and where a layout group puts its children.
#pragma once

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Upper, Middle, Lower };

struct Alignment {
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Upper;
    constexpr bool operator==(const Alignment&) const = default;
    // 0, 0.5 or 1: how much of the free space goes before the content.
    constexpr float hFactor() const {
        return h == HAlign::Left ? 0.f : h == HAlign::Center ? 0.5f : 1.f;
    }
    constexpr float vFactor() const {
        return v == VAlign::Upper ? 0.f : v == VAlign::Middle ? 0.5f : 1.f;
    }
};

}  // namespace eng
