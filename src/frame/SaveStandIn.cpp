// Until the save file exists, progress lives in memory only for the session.
#include "engine/Log.h"
#include "engine/Paths.h"
#include "frame/GameSystem.h"

namespace Lyren {

std::string GameSystem::GetSavePath() { return eng::Paths::DataDir() + "/Save/SaveData.dat"; }
void GameSystem::Save() { eng::LogInfo("Saving"); }
void GameSystem::Load() { eng::LogInfo("Loading"); }

}  // namespace Lyren
