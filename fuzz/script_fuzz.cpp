// libFuzzer target for --script files, parsed as the command line parses them before a run. Any
// text either is refused with one line saying where and why, and nothing to run, or gives
// commands whose points lie in the picture and whose counts are whole and in range.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Script.h"
#include "frame/PictureSize.h"

using namespace Lyren;
using namespace LyrenFuzz;

namespace {

bool InPicture(eng::Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= float(kPictureWidth) && p.y <= float(kPictureHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script s = ParseScript(std::string(Text(data, size)));
    if (!s.error.empty()) {
        if (!OneLine(s.error) || s.error.rfind("line ", 0) != 0)
            Broken("a refused script without one line saying where");
        if (!s.commands.empty()) Broken("a refused script still has commands to run");
        return 0;
    }
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& c : s.commands) {
        if (c.line < 1 || c.frames < 0) Broken("a command with no line or a negative count");
        switch (c.kind) {
            case K::Press:
            case K::Move:
            case K::Release:
                if (!InPicture(c.a)) Broken("a point outside the picture");
                break;
            case K::Drag:
                if (!InPicture(c.a) || !InPicture(c.b) || c.frames < 1)
                    Broken("a drag outside the picture or in no time");
                break;
            case K::Tap:
            case K::Screenshot:
            case K::ExpectScene:
                if (c.arg.empty()) Broken("a command without what it needs");
                break;
            case K::UntilScene:
                if (c.arg.empty() || c.frames < 1) Broken("a wait for no scene or no time");
                break;
            default:
                break;
        }
    }
    return 0;
}
