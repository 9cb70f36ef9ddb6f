// What the application hub asks of the advertising component when a scene has loaded, without
// knowing its type (the advertising code sits above the hub): an interstitial owed for leaving a
// finished world is shown at the first scene load that finds one ready.
#pragma once

namespace Lyren {

class SceneLoadAd {
  public:
    virtual ~SceneLoadAd() = default;
    virtual bool IsWaitingForSceneLoadAd() const = 0;
    virtual void ShowInterstitial() = 0;
};

}  // namespace Lyren
