// The statistics of the current attempt, shown in three labels and refreshed every frame, and
// the same statistics (or a world's best results) formatted for other panels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {
class TextLabel;
}

namespace Lyren {

struct SaveData;
struct WorldSaveData;

class WorldStats : public eng::Component {
  public:
    eng::TextLabel* worldTitle = nullptr;
    eng::TextLabel* worldStatsLeft = nullptr;
    eng::TextLabel* worldStatsRight = nullptr;
    bool updateInMenu = false;

    // Whether the scene's screen scroller reports the world finished; unset (no scroller in the
    // scene) counts as not finished.
    static std::function<bool()> scrollerFinished;

    static SaveData* data();
    static std::vector<std::string> GetSaveWorldInfo(bool finishedLevel);
    static std::vector<std::string> GetWorldDataInfo(const WorldSaveData& data);
    static std::vector<std::string> GetDeerInfo();
    static std::string TimeToString(float t);

    void Update() override;
};

}  // namespace Lyren
