// The application hub's saving and loading of the player's progress. Each save keeps the one it
// replaces as a backup; a start that cannot read the last save moves it aside, to be mended, and
// goes back to the backup.
#include <optional>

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

namespace {

// A save that cannot be read is moved aside before anything can be written over it.
std::optional<SaveData> ReadOrMoveAside(const std::string& path) {
    auto loaded = SaveFile::Read(path);
    if (loaded) return std::move(loaded.value());
    eng::LogError(loaded.error());
    if (auto moved = SaveFile::MoveAside(path))
        eng::LogWarningF("The unreadable save was moved to {}, where lyren-save can mend it",
                         moved.value());
    else
        eng::LogWarning(moved.error());
    return std::nullopt;
}

}  // namespace

void GameSystem::SaveLoad(bool save) {
    eng::LogInfo(save ? "Saving" : "Loading");
    if (!system) {
        eng::LogInfo("No application hub holds progress to save or load");
        return;
    }
    std::string path = GetSavePath() + SaveFile::kFileName;
    if (save) {
        // The save being replaced becomes the backup, for a start that cannot read the new one.
        if (eng::Paths::Exists(path)) {
            if (auto kept = SaveFile::KeepBackup(path); !kept) eng::LogWarning(kept.error);
        }
        if (auto written = SaveFile::Write(path, system->saveData); !written)
            eng::LogError(written.error);
        return;
    }
    // A save cut short by a killed process leaves its temporary file; the file it was to replace
    // is still whole.
    for (const std::string& left : SaveFile::RemoveLeftovers(path))
        eng::LogInfoF("Removed {}, left by a save that was cut short", left);
    std::string backup = SaveFile::BackupPath(path);
    // A first start has no file yet; the fresh record stays and is saved right after.
    if (!eng::Paths::Exists(path) && !eng::Paths::Exists(backup)) {
        eng::LogInfoF("No saved progress yet at {}", path);
        return;
    }
    for (const std::string& file : {path, backup}) {
        if (!eng::Paths::Exists(file)) continue;
        if (file == backup) eng::LogWarningF("Going back to the save before the last, {}", backup);
        if (auto loaded = ReadOrMoveAside(file)) {
            system->saveData = std::move(*loaded);
            return;
        }
    }
    eng::LogWarningF("No saved progress could be read at {}; the progress in memory stays", path);
}

}  // namespace Lyren
