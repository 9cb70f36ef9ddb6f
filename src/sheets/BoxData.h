// One box type of the sheet library's preferences.
#pragma once

#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace Vanta {

struct BoxData {
    eng::Rgba colour = eng::Rgba::black();  // how the authoring tool draws the type
    std::string boxTypeName;
    int physicsLayer = 0;    // given to a child object made for a group of this type
    bool isRounded = false;  // edge radius 0.01 and the box inset by a pixel on each side
    std::optional<eng::PhysicsMaterial2D> material;  // given to every collider of the type

    BoxData() = default;
    BoxData(eng::Rgba colour_, std::string name, int layer, bool rounded)
        : colour(colour_), boxTypeName(std::move(name)), physicsLayer(layer), isRounded(rounded) {}
};

}  // namespace Vanta
