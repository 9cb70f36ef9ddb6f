// libFuzzer target for screen files, opened as the screen library and the editor open them. Any
// file either is refused with a message naming it, or reads into a screen that the queries of the
// thumbnail, the writer and the planner walk safely, and that stores and reads back unchanged.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/Paths.h"
#include "progress/records/SaveCodec.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenThumb.h"

using namespace Lyren;
using namespace LyrenFuzz;

namespace {

bool Same(const Screen& a, const Screen& b) {
    if (a.width != b.width || a.height != b.height || a.blocks.size() != b.blocks.size())
        return false;
    for (size_t i = 0; i < a.blocks.size(); ++i)
        if (a.blocks[i].pos != b.blocks[i].pos || a.blocks[i].kind != b.blocks[i].kind)
            return false;
    return true;
}

void Walk(const Screen& s) {
    const eng::Vec2i directions[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int y = -1; y <= Screen::h; ++y)
        for (int x = -1; x <= Screen::w; ++x) (void)s.GetBlock({x, y});
    for (int i = 0; i < int(s.blocks.size()); ++i)
        for (eng::Vec2i d : directions) (void)s.GetNeighbourBlock(i, d);
    (void)s.GetAirBlocksAboveSurface(0, Screen::h - 1);
    (void)s.GetLowestAirAboveGround(0, Screen::h - 1);
    (void)s.GetHighestAirAboveGround(0, Screen::h - 1);
    (void)s.GetRandomAirAboveSurface();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        eng::Paths::SetDataDirOverride(TempDir());
        return ScreenSaveLoader::GetAssetPath() + ScreenSaveLoader::NumberedName(1);
    }();
    WriteFile(path, data, size);
    eng::LogCapture log;
    std::optional<Screen> s = ScreenSaveLoader::TryLoadScreen(path);
    if (!s) {
        if (!Reported(log, path)) Broken("a screen file refused without naming it");
        return 0;
    }
    Walk(*s);
    ScreenThumb thumb;
    thumb.DisplayScreen(path, &*s);

    // Stored with the editor's codec, in memory: the file's flush to disk would slow the search
    // a hundredfold and is not what is searched here.
    static const SaveCodec codec;
    auto bytes = codec.Encode(*s);
    if (!bytes) Broken("a screen read from a file cannot be stored");
    auto again = codec.DecodeScreen(bytes.value());
    if (!again) Broken("a stored screen does not read back");
    if (!Same(*s, again.value())) Broken("storing a screen changes it");
    return 0;
}
