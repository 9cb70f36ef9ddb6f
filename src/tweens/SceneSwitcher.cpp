#include "tweens/SceneSwitcher.h"

namespace Lyren {

// Until the wipes are drawn, the outgoing transition ends on the next frame.
void SceneSwitcher::OutAscend() {
    lastState = "Wipe Out Ascend";
    pendingFrames_ = 1;
}
void SceneSwitcher::OutDescend() {
    lastState = "Wipe Out Descend";
    pendingFrames_ = 1;
}

void SceneSwitcher::Update() {
    if (pendingFrames_ < 0) return;
    if (pendingFrames_-- == 0) FinishedOut.Invoke();
}

}  // namespace Lyren
