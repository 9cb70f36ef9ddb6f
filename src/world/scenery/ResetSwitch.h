// A trigger that re-arms a contact: when the archer passes through it, the contact counts as not
// reached again.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class Contact;

class ResetSwitch : public eng::Component {
  public:
    Contact* reset = nullptr;

    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace Lyren
