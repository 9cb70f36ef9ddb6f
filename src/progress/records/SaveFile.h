// The save file and screen files on disk. Writing goes to a temporary file in the same folder,
// flushed to disk and renamed over the old one, so a crash or power cut mid-save leaves the old
// progress or the new, never a torn file. Failures come back as one line naming the file.
#pragma once

#include <string>
#include <vector>

#include "progress/nrbf/Result.h"
#include "progress/records/SaveData.h"
#include "world/records/Screen.h"

namespace Lyren::SaveFile {

// Under the data directory.
inline constexpr const char* kFolder = "/Save/";
inline constexpr const char* kFileName = "SaveData.dat";

Nrbf::Status Write(const std::string& path, const SaveData& save);
Nrbf::Result<SaveData> Read(const std::string& path);

// The save before the last, beside it: what a start goes back to when the last cannot be read.
std::string BackupPath(const std::string& path);
// Makes the save at `path` the backup, before a new one replaces it.
Nrbf::Status KeepBackup(const std::string& path);
// Renames a save that cannot be read to "<path>.damaged-<date>-<time>" beside it, so that no save
// written after it can destroy what the lyren-save tool may still mend. The new path.
Nrbf::Result<std::string> MoveAside(const std::string& path);

// Removes the temporary files that saves cut short by a killed process left beside the save at
// `path` and its backup. The paths removed.
std::vector<std::string> RemoveLeftovers(const std::string& path);

Nrbf::Status WriteScreen(const std::string& path, const Screen& screen);
Nrbf::Result<Screen> ReadScreen(const std::string& path);

}  // namespace Lyren::SaveFile
