#include "archer/StateToggler.h"

#include "archer/Contact.h"
#include "engine/Object.h"

namespace Lyren {

void StateToggler::Awake() {
    fragment_ = object->GetComponent<Contact>();
}

void StateToggler::ToggleOn() {
    for (eng::Object* o : toggleOns)
        if (o) o->SetActive(true);
    for (eng::Object* o : toggleOffs)
        if (o) o->SetActive(false);
}

void StateToggler::ToggleOff() {
    for (eng::Object* o : toggleOns)
        if (o) o->SetActive(false);
    for (eng::Object* o : toggleOffs)
        if (o) o->SetActive(true);
}

void StateToggler::LateUpdate() {
    if (!fragment_) return;
    const bool now = fragment_->reached;
    if (now != prevState_) {
        if (now)
            ToggleOn();
        else
            ToggleOff();
    }
    prevState_ = now;
}

}  // namespace Lyren
