#include "frame/GameTime.h"

#include <algorithm>

#include "engine/Engine.h"

namespace Lyren {

GameTime* GameTime::gameTimeInstance = nullptr;
int GameTime::fixedFrameCount = 0;
bool GameTime::fixedFrameTicker = false;
float GameTime::time = 0;
float GameTime::gameDeltaTime = 0;
float GameTime::oldGameTime = 0;
float GameTime::globalHitStopTime = 0;
std::map<const void*, float> GameTime::timeEffectors;
std::vector<const void*> GameTime::effectorList;
float GameTime::initialFixedDelta = 0.02f;

float GameTime::timeScale() {
    return eng::Engine::HasCurrent() ? eng::Engine::Current().time.timeScale : 1.f;
}

void GameTime::SetTimeScale(float f) {
    if (eng::Engine::HasCurrent()) eng::Engine::Current().time.timeScale = f;
}

void GameTime::Awake() {
    initialFixedDelta = engine().time.fixedDeltaTime;
    time = 0;
    oldGameTime = 0;
    timeEffectors.clear();
    effectorList.clear();
    recentTimes.clear();
    gameTimeInstance = this;
}

void GameTime::Update() {
    float scale = timeScale();
    if (scale != 0) {
        time += engine().time.unscaledDeltaTime;
        gameDeltaTime = time - oldGameTime;
        oldGameTime = time;
    }
    if (globalHitStopTime > 0) UpdateGlobalHitstop();
    recentTimes.push_back(timeScale());
    if (recentTimes.size() > 100) recentTimes.erase(recentTimes.begin());
}

void GameTime::FixedUpdate() {
    fixedFrameTicker = true;
    fixedFrameCount++;
}

void GameTime::LateUpdate() {
    fixedFrameTicker = false;
}

void GameTime::OnDestroy() {
    // The hit-stop effector stays keyed by this instance; a later instance takes ownership.
    if (gameTimeInstance == this) gameTimeInstance = nullptr;
}

void GameTime::SetEffector(const void* m, float f) {
    if (timeEffectors.count(m)) RemoveEffector(m);
    timeEffectors[m] = f;
    effectorList.push_back(m);
    SetTimeScale(f);
}

void GameTime::RemoveEffector(const void* m) {
    auto it = timeEffectors.find(m);
    if (it == timeEffectors.end()) return;
    timeEffectors.erase(it);
    std::erase(effectorList, m);
    SetTimeScale(effectorList.empty() ? 1.f : timeEffectors[effectorList.back()]);
}

void GameTime::ClearTimeEffectors() {
    timeEffectors.clear();
    effectorList.clear();
    SetTimeScale(1);
}

void GameTime::SetGlobalHitstop(float seconds) {
    globalHitStopTime += seconds;
    SetEffector(gameTimeInstance, 0);
}

void GameTime::UpdateGlobalHitstop() {
    globalHitStopTime -= gameDeltaTime;
    if (globalHitStopTime <= 0) {
        globalHitStopTime = 0;
        RemoveEffector(gameTimeInstance);
    }
}

}  // namespace Lyren
