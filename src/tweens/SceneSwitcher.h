// Scene transitions: the outgoing wipe covers the picture, FinishedOut fires, the hub loads the
// next scene and the incoming wipe uncovers it.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Lyren {

class SceneSwitcher : public eng::Component {
public:
    eng::Event<> FinishedOut;
    std::string lastState;  // name of the wipe state played last

    virtual void OutAscend();
    virtual void OutDescend();

    void Update() override;

protected:
    int pendingFrames_ = -1;
};

}  // namespace Lyren
