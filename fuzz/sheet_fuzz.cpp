// libFuzzer target for sheet descriptions, loaded as the animators load them: the JSON and the
// image it names, cut into frames. Any description either is refused with a message naming the
// sheet, or gives a sheet that keeps the promises the players rely on: at least one frame, one
// sprite and one list of properties per frame, and one box per frame in every layer.
//
// The description is written into a private assets folder whose sub-folders lead to the real
// sheets' folders, so images are named from the description as "archer/idle.png".
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/Paths.h"
#include "sheets/SheetLoader.h"

using namespace LyrenFuzz;
namespace fs = std::filesystem;

namespace {

std::string SetUpAssets() {
    const fs::path real = fs::path(eng::Paths::AssetsDir()) / "sheets";
    const fs::path sheets = fs::path(TempDir()) / "assets" / "sheets";
    fs::create_directories(sheets);
    for (const fs::directory_entry& d : fs::directory_iterator(real))
        if (d.is_directory()) fs::create_directory_symlink(d.path(), sheets / d.path().filename());
    eng::Paths::SetAssetsDirOverride((fs::path(TempDir()) / "assets").string());
    return (sheets / "fuzz.json").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = SetUpAssets();
    WriteFile(path, data, size);
    eng::LogCapture log;
    std::unique_ptr<Vanta::Sheet> sheet = Vanta::SheetLoader::Load("fuzz");
    if (!sheet) {
        if (!Reported(log, "Sheet fuzz")) Broken("a sheet refused without naming it");
        return 0;
    }
    const size_t frames = size_t(sheet->FrameCount());
    if (frames == 0) Broken("a sheet without frames");
    if (sheet->spriteList.size() != frames || sheet->propertiesList.size() != frames)
        Broken("a sheet without one sprite and one list of properties per frame");
    for (const auto& sprite : sheet->spriteList)
        if (!sprite) Broken("a frame without its sprite");
    for (const Vanta::Group& g : sheet->groups)
        for (const Vanta::Layer& l : g.layers)
            if (l.hitboxes.size() != frames) Broken("a layer without one box per frame");
    return 0;
}
