// Advertising: an interstitial asked for during a scene change is shown once the next scene has
// loaded.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace Lyren {

class Ads : public eng::Component {
  public:
    bool waitingForSceneLoadAd = false;
    int interstitialsShown = 0;
    virtual void ShowInterstitial() {
        waitingForSceneLoadAd = false;
        interstitialsShown++;
    }

    void Awake() override {
        engine().sceneLoaded.AddListener(this, [this](const std::string&) {
            if (waitingForSceneLoadAd) ShowInterstitial();
        });
    }
    void OnDestroy() override { engine().sceneLoaded.RemoveListener(this); }
};

}  // namespace Lyren
