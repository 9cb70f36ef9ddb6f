#include "world/ScreenSaveLoader.h"

#include "engine/Log.h"
#include "engine/Paths.h"
#include "progress/records/SaveFile.h"

namespace Lyren {

std::string ScreenSaveLoader::editorScreenPath;

std::string ScreenSaveLoader::GetAssetPath() {
    std::string dir = eng::Paths::DataDir() + "/Screens/";
    eng::Paths::CreateDirectories(dir);
    return dir;
}

std::optional<Screen> ScreenSaveLoader::TryLoadScreen(const std::string& path) {
    if (!eng::Paths::Exists(path)) {
        eng::LogErrorF("Screen file {} does not exist", path);
        return std::nullopt;
    }
    auto read = SaveFile::ReadScreen(path);
    if (!read) {
        eng::LogErrorF("Screen file {} could not be read: {}", path, read.error());
        return std::nullopt;
    }
    return std::move(read.value());
}

Screen ScreenSaveLoader::LoadScreen(const std::string& path) {
    if (auto s = TryLoadScreen(path)) return std::move(*s);
    return Screen();
}

std::string ScreenSaveLoader::NextFreePath(const std::string& folder) {
    int n = int(eng::Paths::List(folder, "*.dat").size()) + 1;
    while (eng::Paths::Exists(folder + NumberedName(n))) ++n;
    return folder + NumberedName(n);
}

std::optional<std::string> ScreenSaveLoader::SaveScreen(const Screen& screen,
                                                        const std::string& path) {
    std::string folder = GetAssetPath();
    std::string target = path.empty() ? NextFreePath(folder) : path;
    if (!path.empty() && !eng::Paths::Exists(path)) {
        eng::LogErrorF("Screen file {} does not exist; the screen was not stored", path);
        return std::nullopt;
    }
    if (auto written = SaveFile::WriteScreen(target, screen); !written) {
        eng::LogError(written.error);
        return std::nullopt;
    }
    eng::LogInfoF("Screen stored in {}", target);
    return target;
}

}  // namespace Lyren
