// What a shown frame's properties make its owner do: "Message" sends the owner the message of
// that name; "Velocity", "VelX" and "VelY" set the owner's velocity (x mirrored for an owner
// facing left); "Event" is the two-argument form's message. Other names are ignored.
#pragma once

namespace eng {
class Component;
class Rigidbody2D;
}  // namespace eng

namespace Vanta {

class BoxAnimator;

class FramePropertyHandler {
  public:
    static void ApplyFrameProperties(eng::Component* behaviour, BoxAnimator* anim,
                                     eng::Rigidbody2D* body, bool facingRight);
    // Spawns the frame's effects, then sends each "Event".
    static void ApplyFrameProperties(eng::Component* behaviour, BoxAnimator* anim);
};

}  // namespace Vanta
