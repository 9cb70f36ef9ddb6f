// Writes seed screen files for the screen fuzzer: every screen of the world files given, stored
// as the editor stores a screen, into the folder given first.
#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "progress/records/SaveFile.h"
#include "world/records/WorldFile.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen_make_seeds FOLDER WORLD-FILE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The tests keep damaged worlds on purpose; they give no seeds and need no message.
    eng::SetLogEcho(false);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        auto w = Lyren::WorldFile::Load(argv[i], argv[i]);
        if (!w) continue;
        for (const Lyren::Screen& s : w->world->screens) {
            const std::string path = dir + "/screen-" + std::to_string(++written) + ".dat";
            if (auto st = Lyren::SaveFile::WriteScreen(path, s); !st) {
                std::fprintf(stderr, "screen_make_seeds: %s\n", st.error.c_str());
                return 1;
            }
        }
    }
    // A screen as a fresh editor makes it, and one with slots never filled.
    Lyren::Screen fresh;
    Lyren::SaveFile::WriteScreen(dir + "/fresh.dat", fresh);
    fresh.blocks.resize(7);
    Lyren::SaveFile::WriteScreen(dir + "/short.dat", fresh);
    std::printf("screen_make_seeds: %d screens\n", written + 2);
    return 0;
}
