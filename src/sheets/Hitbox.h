// The hitbox records of a sheet: groups (one kind of box each), their layers (one collider
// each), and one box per frame in every layer.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "sheets/BoxProperty.h"

namespace Vanta {

struct Hitbox {
    enum class FrameType : int { Keyframe = 0, CopyFrame = 1, Empty = 2 };

    float value = 0;
    // In the frame's pixels: x from the sprite's left edge, y from its top edge growing down.
    eng::Rect2 box;
    FrameType type = FrameType::CopyFrame;
    std::vector<BoxProperty> properties;

    Hitbox() = default;
    explicit Hitbox(FrameType f) : type(f) {}
    Hitbox(FrameType f, eng::Rect2 box_) : box(box_), type(f) {}
};

struct Layer {
    std::vector<Hitbox> hitboxes;  // one per frame, indexed by frame number

    Layer() = default;
    explicit Layer(int count) {
        if (count > 0) hitboxes.resize(size_t(count));
    }

    // Whether a box is live at `frame`: the last entry at or before it that isn't a CopyFrame
    // is a Keyframe. A frame past the boxes has none.
    bool HasActiveBox(int frame) const {
        if (frame < 0 || size_t(frame) >= hitboxes.size()) return false;
        for (int f = frame; f >= 0; --f) {
            Hitbox::FrameType t = hitboxes[size_t(f)].type;
            if (t != Hitbox::FrameType::CopyFrame) return t == Hitbox::FrameType::Keyframe;
        }
        return false;
    }
};

struct Group {
    enum class CollisionType : int { Collider = 0, Trigger = 1, NoCollide = 2 };

    int boxType = 0;        // the authoring tool's number; not read at run time
    std::string myBoxType;  // key into the preferences' box types; name of the colliders' child
    std::vector<Layer> layers;
    CollisionType collisionType = CollisionType::Trigger;
    bool expanded = true;  // authoring-tool display flags
    bool visible = true;

    Group() = default;
    explicit Group(std::string s) : myBoxType(std::move(s)) {}
};

}  // namespace Vanta
