// Minimal progress record used only until the saved-progress records land.
#pragma once
#include <vector>
namespace Lyren {
class World {};
struct SaveData {
    bool playedTutorial = false;
    bool finishedCurrentWorld = false;
    World world;
    std::vector<int> allWorldData;
    void UpdateDeerToCreatures() {}
};
}  // namespace Lyren
