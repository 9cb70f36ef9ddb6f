#include "editor/ScreenText.h"

#include <memory>

#include "engine/Log.h"
#include "world/records/WorldFile.h"

namespace Lyren::ScreenText {

std::string Format(const Screen& screen, Environment::kind environment, const std::string& name) {
    ScriptableWorld asset;
    // A world file needs an identity; a shared screen belongs to no world of its own.
    asset.GUID = "shared-screen";
    asset.world = std::make_shared<World>(name);
    asset.world->environment = environment;
    asset.world->screens.push_back(screen);
    return WorldFile::Format(asset);
}

std::optional<Screen> Parse(const std::string& text, const std::string& fileName) {
    std::optional<ScriptableWorld> asset = WorldFile::Parse(text, fileName);
    if (!asset || !asset->world) return std::nullopt;
    if (asset->world->screens.empty()) {
        eng::LogErrorF("{}: the text holds no screen", fileName);
        return std::nullopt;
    }
    return asset->world->screens.front();
}

}  // namespace Lyren::ScreenText
