// Advertising: the hub shows a waiting interstitial once the next scene has loaded.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class Ads : public eng::Component {
public:
    bool waitingForSceneLoadAd = false;
    int interstitialsShown = 0;
    virtual void ShowInterstitial() {
        waitingForSceneLoadAd = false;
        interstitialsShown++;
    }
};

}  // namespace Lyren
