// libFuzzer target for the plain-text world files, loaded as the data library and --world load
// them. Any file either is refused with a message naming it, or reads into a world that writes
// back as text that reads into the same world.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "world/records/WorldFile.h"

using namespace Lyren;
using namespace LyrenFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TempDir() + "/fuzz.world";
    WriteFile(path, data, size);
    eng::LogCapture log;
    std::optional<ScriptableWorld> w = WorldFile::Load(path, path);
    if (!w) {
        if (!Reported(log, path)) Broken("a world file refused without naming it");
        return 0;
    }
    if (!w->world || w->world->screens.empty() || w->GUID.empty())
        Broken("a world read without its screens or guid");
    for (const Screen& s : w->world->screens)
        if (s.width != Screen::w || s.height != Screen::h ||
            s.blocks.size() != size_t(Screen::w * Screen::h))
            Broken("a screen of a world file is not a whole screen");
    for (const auto& c : w->world->creaturePlaces)
        if (c.screen < 0 || c.screen >= int(w->world->screens.size()) ||
            !w->world->screens[size_t(c.screen)].GetBlock(c.pos))
            Broken("a creature waits outside the world");

    const std::string text = WorldFile::Format(*w);
    std::optional<ScriptableWorld> again = WorldFile::Parse(text, path);
    if (!again) Broken("a world written as text does not read back");
    if (WorldFile::Format(*again) != text) Broken("writing a world as text loses something");
    return 0;
}
