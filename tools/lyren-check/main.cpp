// lyren-check WORLD...   climbs each plain-text world file the way the archer jumps
//
// Prints, per screen, the resting places the climb found (block column and row from the screen's
// bottom left) and how it ended: out of the top, or the highest place reached. Exit status 0 when
// every world can be climbed, 1 when one cannot, 2 when a file cannot be read.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "check/WorldCheck.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: lyren-check WORLD...\n");
        return argc < 2 ? Lyren::climb::kUnreadable : 0;
    }
    eng::SetLogEcho(false);
    return Lyren::climb::CheckWorldFiles(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                         std::cerr);
}
