// lyren-gen --seed N [--screens K] [--environment NAME] OUT
//
// Writes the world that seed N gives (K screens, 10 by default, in the look of NAME, Forest by
// default) to OUT as a plain-text world file, never over a file that is there. The same seed
// writes the same file on every run. Exit status 0 when written, 1 when OUT can't be written,
// 2 for a bad command line.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "generation/worlds/GeneratedWorld.h"
#include "world/records/WorldFile.h"

namespace {

constexpr int kMaxScreens = 1000;

int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "lyren-gen: %s\n", problem.c_str());
    std::fprintf(stderr,
                 "usage: lyren-gen --seed N [--screens K] [--environment NAME] OUT\n"
                 "  K: 1 to %d screens (default 10); NAME: Autumn, Forest, Tundra, Desert or "
                 "Marsh (default Forest)\n",
                 kMaxScreens);
    return 2;
}

bool ParseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

int main(int argc, char** argv) {
    int seed = 0, screens = 10;
    bool haveSeed = false;
    Lyren::Environment::kind environment = Lyren::Environment::kind::Forest;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            Usage("");
            return 0;
        } else if (arg == "--seed") {
            if (!hasValue || !ParseInt(argv[++i], seed))
                return Usage("--seed needs a whole number");
            haveSeed = true;
        } else if (arg == "--screens") {
            if (!hasValue || !ParseInt(argv[++i], screens) || screens < 1 || screens > kMaxScreens)
                return Usage("--screens needs a whole number from 1 to " +
                             std::to_string(kMaxScreens));
        } else if (arg == "--environment") {
            auto kind = hasValue ? Lyren::Environment::KindFromName(argv[++i]) : std::nullopt;
            if (!kind) return Usage("--environment needs Autumn, Forest, Tundra, Desert or Marsh");
            environment = *kind;
        } else if (arg.starts_with("--")) {
            return Usage("unknown option " + arg);
        } else if (out.empty()) {
            out = arg;
        } else {
            return Usage("one output file only");
        }
    }
    if (!haveSeed) return Usage("--seed is needed");
    if (out.empty()) return Usage("the output file is needed");

    eng::SetLogEcho(false);
    const Lyren::ScriptableWorld world = Lyren::GeneratedWorld::Make(
        seed, screens, environment, Lyren::ArcherProps::Load(), Lyren::GenSettings::Load());
    const std::string text = Lyren::WorldFile::Format(world);

    // A file already there is somebody's: it is never written over.
    if (std::FILE* existing = std::fopen(out.c_str(), "rb")) {
        std::fclose(existing);
        std::fprintf(stderr, "lyren-gen: %s exists already\n", out.c_str());
        return 1;
    }
    std::ofstream file(out, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::remove(out.c_str());
        std::fprintf(stderr, "lyren-gen: %s can't be written\n", out.c_str());
        return 1;
    }
    return 0;
}
