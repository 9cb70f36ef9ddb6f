// Named, typed values attached to a box or to a frame of a sheet.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace Vanta {

enum class PDataType : int { Bool = 0, String = 1, Int = 2, Float = 3, Vector2 = 4 };

struct BoxProperty {
    std::string name;
    PDataType dataType = PDataType::Bool;
    int intVal = 0;
    float floatVal = 0;
    bool boolVal = false;
    std::string stringVal;
    eng::Vec2 vectorVal;

    BoxProperty() = default;
    BoxProperty(std::string name_, PDataType type) : name(std::move(name_)), dataType(type) {}

    static BoxProperty Clone(const BoxProperty& b) {
        BoxProperty p(b.name, b.dataType);
        p.intVal = b.intVal;
        p.floatVal = b.floatVal;
        p.boolVal = b.boolVal;
        p.stringVal = b.stringVal;
        p.vectorVal = b.vectorVal;
        return p;
    }
};

// The properties of one frame, in the order the sheet gives them.
struct Properties {
    std::vector<BoxProperty> frameProperties;

    Properties() = default;
    explicit Properties(const std::vector<BoxProperty>& list) {
        frameProperties.reserve(list.size());
        for (const BoxProperty& b : list) frameProperties.push_back(BoxProperty::Clone(b));
    }
};

}  // namespace Vanta
