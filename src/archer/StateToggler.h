// Decorations that change when the archer first holds a ledge: while the contact on the same
// object is reached, `toggleOns` are shown and `toggleOffs` hidden, and the reverse once it is
// cleared. Until the contact is first reached the objects stay as the scene placed them.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace eng {
class Object;
}

namespace Lyren {

class Contact;

class StateToggler : public eng::Component {
  public:
    std::vector<eng::Object*> toggleOns;
    std::vector<eng::Object*> toggleOffs;

    void ToggleOn();
    void ToggleOff();

    Contact* fragment() const { return fragment_; }

    void Awake() override;
    void LateUpdate() override;

  private:
    Contact* fragment_ = nullptr;
    bool prevState_ = false;
};

}  // namespace Lyren
