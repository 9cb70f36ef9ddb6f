// The record beside each hitbox collider: which sheet, group and frame it was last set from and
// the properties of its box. Trigger contacts with another hitbox collider are reported upward
// as the "OnBoxCollision" message carrying a Collision.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "sheets/BoxProperty.h"

namespace eng {
class BoxCollider2D;
}

namespace Vanta {

class BoxAnimator;
class Sheet;
class ColliderInfo;

struct Collision {
    ColliderInfo* collidee = nullptr;  // the receiving side
    ColliderInfo* collider = nullptr;  // the other side
    Collision() = default;
    Collision(ColliderInfo* collidee_, ColliderInfo* collider_)
        : collidee(collidee_), collider(collider_) {}
};

class ColliderInfo : public eng::Component {
  public:
    static constexpr const char* kCollisionMessage = "OnBoxCollision";

    BoxAnimator* animator = nullptr;
    const Sheet* sheet = nullptr;
    int group = 0;
    int layer = 0;  // physics layer of its object when set up
    int frame = 0;
    const std::vector<BoxProperty>* properties = nullptr;  // the keyframe box's own list
    eng::BoxCollider2D* col = nullptr;

    void Setup(const Sheet* s, int group_, int frame_, const std::vector<BoxProperty>* props,
               eng::BoxCollider2D* collider_, BoxAnimator* animator_);
    void SetFrame(int f) { frame = f; }
    void SetFrame(int f, const std::vector<BoxProperty>* props) {
        frame = f;
        properties = props;
    }
    const std::vector<BoxProperty>* GetProperties() const { return properties; }
    const Sheet* GetSheet() const { return sheet; }
    int GetGroup() const { return group; }
    int GetLayer() const { return layer; }
    int GetFrame() const { return frame; }
    // The box type name of its group; null when the record isn't set up.
    const std::string* GetBoxType() const;

    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace Vanta
