// The application hub's saving and loading of the player's progress.
#include "engine/Log.h"
#include "engine/Paths.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"

namespace Lyren {

std::string GameSystem::GetSavePath() {
    std::string dir = eng::Paths::DataDir() + SaveFile::kFolder;
    eng::Paths::CreateDirectories(dir);
    return dir;
}

void GameSystem::Save() {
    SaveLoad(true);
}

void GameSystem::Load() {
    SaveLoad(false);
}

void GameSystem::SaveLoad(bool save) {
    eng::LogInfo(save ? "Saving" : "Loading");
    if (!system) {
        eng::LogInfo("No application hub holds progress to save or load");
        return;
    }
    std::string path = GetSavePath() + SaveFile::kFileName;
    if (save) {
        if (auto written = SaveFile::Write(path, system->saveData); !written)
            eng::LogError(written.error);
        return;
    }
    // A first start has no file yet; the fresh record stays and is saved right after.
    if (!eng::Paths::Exists(path)) {
        eng::LogInfoF("No saved progress yet at {}", path);
        return;
    }
    auto loaded = SaveFile::Read(path);
    if (!loaded) {
        eng::LogError(loaded.error());
        return;
    }
    system->saveData = std::move(loaded.value());
}

}  // namespace Lyren
