// The game's own clock, the physics-step counter, the global hit-stop and the arbitration of
// the global time scale among time effectors: the most recent standing request wins.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "engine/Component.h"

namespace Lyren {

class GameTime : public eng::Component {
  public:
    // The clock a tween runs on.
    enum class kind { Time = 0, Unscaled = 1, Fixed = 2, FixedUnscaled = 3, Game = 4 };

    std::vector<float> recentTimes;  // time scale of each of the last 100 frames, oldest first

    static GameTime* gameTimeInstance;
    static int fixedFrameCount;
    static bool fixedFrameTicker;
    static float time;
    static float gameDeltaTime;
    static float oldGameTime;
    static float globalHitStopTime;
    static std::map<const void*, float> timeEffectors;
    static std::vector<const void*> effectorList;
    static float initialFixedDelta;

    static bool isInHitStop() { return globalHitStopTime > 0; }

    static void SetEffector(const void* m, float f);
    static void RemoveEffector(const void* m);
    static void ClearTimeEffectors();
    static void SetGlobalHitstop(float seconds);
    static void UpdateGlobalHitstop();

    // The engine's global time scale (what the effectors set).
    static float timeScale();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    static void SetTimeScale(float f);
};

}  // namespace Lyren
