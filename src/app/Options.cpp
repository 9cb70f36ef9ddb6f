/*
 * Turns the command line into an Options value and holds the help text that describes it.
 * ParseOptions walks the arguments from left to right, and each flag either sets a switch or takes
 * the argument after it as its value. The first thing it can't accept is written to `error` and
 * ends the walk, so the fields may then be only partly filled and the caller has to look at
 * `error` first. Rules that involve two flags are checked after the walk, which lets the flags
 * come in any order. Nothing is printed or opened here.
 */
#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "scenes/Scenes.h"

namespace Lyren {

// The text is put together on the first call, because the scene names come from a function and
// can't be part of a literal. Being static, the string outlives the call, so the returned pointer
// stays good and callers must not free it.
const char* UsageText() {
    static const std::string text =
        std::string() +
        "Usage: lyren [options]\n"
        "  --help                 list the options\n"
        "  --version              print the game's version\n"
        "  --scene NAME           start in a scene (" +
        Scenes::CommandLineNames() +
        ")\n"
        "  --world FILE           play the world file FILE (the plain-text world format) from its\n"
        "                         bottom; its saved results and rescued creatures are kept\n"
        "  --data-dir DIR         keep saves and settings in DIR (also LYREN_DATA_DIR)\n"
        "  --assets DIR           read content from DIR (also LYREN_ASSETS)\n"
        "  --window WxH           window size in pixels (default 540x960)\n"
        "  --fullscreen           start fullscreen\n"
        "  --no-audio             don't open the sound device\n"
        "  --headless             run without a window or sound device, at a fixed step of 1/60 s\n"
        "  --frames N             with --headless: run N frames (default 60)\n"
        "  --autoplay             with --headless: the game plays itself in the game scene until\n"
        "                         the world is finished, for at most --frames N (default 36000)\n"
        "  --screenshot FILE      with --headless: write the last frame as a PNG\n"
        "  --wav FILE             with --headless: write the sound mix as a WAV file\n"
        "  --script FILE          with --headless: play the commands of FILE instead of --frames\n"
        "  --report FILE          with --headless: write where the run ended as JSON to FILE\n"
        "  --ads-fail-load        every advertisement fails to load (this run)\n"
        "  --ads-fail-show        every advertisement fails to show (this run)\n"
        "  --ads-load-delay SECONDS\n"
        "                         advertisements take SECONDS of real time to load (0: the next\n"
        "                         frame; this run)\n"
        "\n"
        "Script commands, one a line (# starts a comment; points are picture pixels of the\n"
        "180 x 320 picture, x from the left, y from the top; time passes 1/60 s a frame):\n"
        "  wait N                 run N frames\n"
        "  press X Y | move X Y | release X Y\n"
        "                         the pointer, felt in the next frame\n"
        "  drag X1 Y1 X2 Y2 N     press (1 frame), move over N frames, release (1 frame)\n"
        "  tap TEXT               press and release the button that reads TEXT (2 frames)\n"
        "  key NAME               press a key by name (Escape, F11, Up, Down, L, ...; 1 frame)\n"
        "  screenshot FILE        write the picture as a PNG\n"
        "  expect-scene NAME      fail unless NAME (a --scene name) is the active scene\n"
        "  until-scene NAME N     run up to N frames until NAME is active\n"
        "  until-landed N         run up to N frames until the archer rests on a contact\n"
        "  autoplay N             the game plays itself for at most N frames, or until the\n"
        "                         world is finished\n"
        "Exit status: 0 done, 2 a bad command line or script line, 3 an expectation failed.\n";
    return text.c_str();
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    // Fetches the argument after a flag and moves the loop's own index onto it, so the loop's ++i
    // then goes past it: with "--frames 90" the index ends on "90" and the next flag read is the
    // one after. The argument is taken as it stands, even if it begins with dashes. When there is
    // none, the error is set and null returned, so callers store nothing.
    auto value = [&](int& i, std::string_view flag) -> const char* {
        if (i + 1 >= argc) {
            o.error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // Index 0 is the program's name. A flag given twice keeps its later value, as each simply
    // overwrites the field.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--no-audio")
            o.audio = false;
        else if (a == "--ads-fail-load")
            o.adsFailLoad = true;
        else if (a == "--ads-fail-show")
            o.adsFailShow = true;
        else if (a == "--ads-load-delay") {
            if (const char* v = value(i, a)) {
                char* end = nullptr;
                double s = std::strtod(v, &end);
                // The value must be a number to its last character. Written as !(s >= 0), the test
                // also turns away NaN, which s < 0 would let through; infinity falls to the upper
                // bound.
                if (!end || end == v || *end || !(s >= 0) || s > 3600)
                    o.error = "--ads-load-delay needs a number of seconds from 0 to 3600";
                else
                    o.adsLoadDelayMs = int(s * 1000 + 0.5);
            }
        } else if (a == "--frames") {
            if (const char* v = value(i, a)) {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                // An empty value needs no test of its own, since strtol returns 0 for it and the
                // lower bound refuses that. A number too big for long comes back as the largest
                // long and fails the upper bound.
                if (!end || *end || n < 1 || n > 10'000'000)
                    o.error = "--frames needs a positive whole number";
                else {
                    o.frames = int(n);
                    // Lets the caller tell a typed 60 from the default 60, which matters because
                    // self-play has a different default limit.
                    o.framesGiven = true;
                }
            }
        } else if (a == "--window") {
            if (const char* v = value(i, a)) {
                int w = 0, h = 0;
                // Both numbers must be read, so "540" alone gives 1 and is refused. Width and
                // height go into locals first, and the defaults stay untouched when the value is
                // bad.
                if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 90 || h < 160 || w > 16384 ||
                    h > 16384)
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
        } else if (a == "--script") {
            if (const char* v = value(i, a)) o.script = v;
        } else if (a == "--report") {
            if (const char* v = value(i, a)) o.report = v;
        } else if (a == "--scene") {
            if (const char* v = value(i, a)) o.scene = v;
        } else if (a == "--world") {
            if (const char* v = value(i, a)) o.world = v;
        } else if (a == "--data-dir") {
            if (const char* v = value(i, a)) o.dataDir = v;
        } else if (a == "--assets") {
            if (const char* v = value(i, a)) o.assetsDir = v;
        } else {
            // Bare words land here too, as no argument is accepted without a flag before it.
            o.error = "unknown option " + std::string(a);
        }
    }
    // Each of these checks runs only while there is no error yet, so the message kept is the first
    // one and a bad value isn't hidden by a complaint about a missing --headless.
    if (o.error.empty() && !o.headless && (!o.script.empty() || !o.report.empty()))
        o.error = "--script and --report need --headless";
    if (o.error.empty() && o.autoplay && !o.headless) o.error = "--autoplay needs --headless";
    if (o.error.empty() && o.autoplay && !o.script.empty())
        o.error = "--autoplay and --script don't go together: use the script command autoplay N";
    return o;
}

}  // namespace Lyren
