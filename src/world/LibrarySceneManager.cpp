#include "world/LibrarySceneManager.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenThumb.h"

namespace Lyren {

void LibrarySceneManager::LoadScreenFiles() {
    screens.clear();
    thumbs.clear();
    const std::string folder = ScreenSaveLoader::GetAssetPath();
    for (const std::string& path : eng::Paths::List(folder, "*.dat")) {
        std::optional<Screen> s = ScreenSaveLoader::TryLoadScreen(path);
        screens.push_back(s ? *s : Screen());
        eng::Object* o = screenThumb ? engine().Instantiate(screenThumb, screensPage) : nullptr;
        ScreenThumb* thumb = o ? o->GetComponentInChildren<ScreenThumb>(true) : nullptr;
        if (!thumb) {
            eng::LogErrorF("Screen library: no thumbnail could be made for {}", path);
            continue;
        }
        thumbs.push_back(thumb);
        thumb->DisplayScreen(path, s ? &*s : nullptr);
    }
}

}  // namespace Lyren
