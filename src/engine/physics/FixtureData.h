// What our fixtures carry: the collider in the user data, and in the filter the bit of the
// collider's layer (Box2D's category holds the low half, its mask the high half; our own
// contact filter reads them).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

namespace eng {

class Collider;

inline b2Filter FixtureFilter(int layer) {
    uint32_t bit = 1u << (layer >= 0 && layer < 32 ? layer : 0);
    b2Filter f;
    f.categoryBits = uint16(bit & 0xffffu);
    f.maskBits = uint16(bit >> 16);
    return f;
}

inline uint32_t FixtureLayerBit(const b2Fixture& f) {
    const b2Filter& d = f.GetFilterData();
    return uint32_t(d.categoryBits) | uint32_t(d.maskBits) << 16;
}

inline Collider* FixtureCollider(const b2Fixture& f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture&>(f).GetUserData().pointer);
}

}  // namespace eng
