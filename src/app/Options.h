// The command line.
#pragma once

#include <string>

namespace Lyren {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;  // the game plays itself (self-play)
    int frames = 60;
    bool framesGiven = false;
    std::string screenshot, wav, scene, dataDir, assetsDir, script, report, world;
    int windowW = 540, windowH = 960;
    bool fullscreen = false;
    bool audio = true;
    // The local advertising service's switches, for this run only (see engine/Advertising.h).
    bool adsFailLoad = false, adsFailShow = false;
    int adsLoadDelayMs = -1;  // unset: the setting, or the card file's default
    std::string error;        // set when the command line can't be understood
};

Options ParseOptions(int argc, char** argv);
const char* UsageText();

}  // namespace Lyren
