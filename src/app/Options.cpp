#include "app/Options.h"

#include <cstdlib>
#include <string_view>

namespace Lyren {

const char* UsageText() {
    return "Usage: lyren [options]\n"
           "  --help                 list the options\n"
           "  --scene NAME           start in a scene (title, worlds, game, tutorial, editor, settings, about, library, practice)\n"
           "  --data-dir DIR         keep saves and settings in DIR (also LYREN_DATA_DIR)\n"
           "  --assets DIR           read content from DIR (also LYREN_ASSETS)\n"
           "  --window WxH           window size in pixels (default 540x960)\n"
           "  --fullscreen           start fullscreen\n"
           "  --no-audio             don't open the sound device\n"
           "  --headless             run without a window or sound device, at a fixed step of 1/60 s\n"
           "  --frames N             with --headless: run N frames (default 60)\n"
           "  --screenshot FILE      with --headless: write the last frame as a PNG\n"
           "  --wav FILE             with --headless: write the sound mix as a WAV file\n";
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i, std::string_view flag) -> const char* {
        if (i + 1 >= argc) {
            o.error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--no-audio") o.audio = false;
        else if (a == "--frames") {
            if (const char* v = value(i, a)) {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                if (!end || *end || n < 1 || n > 10'000'000) o.error = "--frames needs a positive whole number";
                else o.frames = int(n);
            }
        } else if (a == "--window") {
            if (const char* v = value(i, a)) {
                int w = 0, h = 0;
                if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 90 || h < 160 || w > 16384 || h > 16384)
                    o.error = "--window needs a size like 540x960 (at least 90x160)";
                else {
                    o.windowW = w;
                    o.windowH = h;
                }
            }
        } else if (a == "--screenshot") {
            if (const char* v = value(i, a)) o.screenshot = v;
        } else if (a == "--wav") {
            if (const char* v = value(i, a)) o.wav = v;
        } else if (a == "--scene") {
            if (const char* v = value(i, a)) o.scene = v;
        } else if (a == "--data-dir") {
            if (const char* v = value(i, a)) o.dataDir = v;
        } else if (a == "--assets") {
            if (const char* v = value(i, a)) o.assetsDir = v;
        } else {
            o.error = "unknown option " + std::string(a);
        }
    }
    return o;
}

}  // namespace Lyren
