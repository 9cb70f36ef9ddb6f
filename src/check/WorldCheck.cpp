#include "check/WorldCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "world/records/WorldFile.h"

namespace Lyren::climb {

namespace {

// A place as the block column and row of its screen, from the screen's bottom left.
std::string Place(const Landing& l) {
    return fmt::format("({:.1f}, {:.1f})", l.pos.x / kBlock,
                       (l.pos.y - float(l.screen()) * kScreenHeight) / kBlock);
}

}  // namespace

WorldCheck CheckWorld(World& world, const ArcherProps& props, const Grid& grid) {
    WorldCheck check;
    Tower tower(world, props);
    check.report = tower.Search(grid);
    const Report& r = check.report;
    check.climbed = r.climbed;
    std::string& out = check.text;
    for (int s = 0; s < tower.screenCount(); ++s) {
        std::vector<const Landing*> here;
        for (const Landing& l : r.landings)
            if (l.screen() == s) here.push_back(&l);
        // Row by row from the bottom, each from the left.
        auto row = [](const Landing* l) { return std::lround(l->pos.y / kBlock * 10); };
        std::sort(here.begin(), here.end(), [&](const Landing* a, const Landing* b) {
            return row(a) != row(b) ? row(a) < row(b) : a->pos.x < b->pos.x;
        });
        out += fmt::format("  screen {}: {} resting place{}", s, here.size(),
                           here.size() == 1 ? "" : "s");
        for (size_t i = 0; i < here.size(); ++i) out += (i ? " " : ": ") + Place(*here[i]);
        out += "\n";
    }
    if (r.landings.empty()) {
        out += world.screens.empty() ? "  not climbable: the world has no screens\n"
                                     : "  not climbable: no standing place on the bottom row\n";
    } else if (r.climbed) {
        const Landing& last = r.landings[size_t(r.route.back())];
        out += fmt::format(
            "  climbable: out of the top from screen {} at {}, {} jumps, {} launches "
            "tried\n",
            last.screen(), Place(last), r.route.size(), r.launches);
    } else {
        const Landing* top = &r.landings.front();
        for (const Landing& l : r.landings)
            if (l.pos.y > top->pos.y) top = &l;
        out += fmt::format(
            "  not climbable: highest place reached is screen {} at {}, {} "
            "launches tried\n",
            top->screen(), Place(*top), r.launches);
    }
    return check;
}

int CheckWorldFiles(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    const ArcherProps props = ArcherProps::Load();
    const Grid grid = Grid::Load();
    int status = kClimbable;
    for (const std::string& path : paths) {
        std::optional<ScriptableWorld> asset;
        {
            eng::LogCapture capture;
            asset = WorldFile::Load(path, path);
            if (!asset || !asset->world) {
                for (const eng::LogLine& line : capture.lines)
                    if (line.level == eng::LogLevel::Error)
                        err << "lyren-check: " << line.text << "\n";
                err << "lyren-check: " << path << ": not a world file that can be read\n";
                status = std::max(status, int(kUnreadable));
                continue;
            }
        }
        World& world = *asset->world;
        WorldCheck check = CheckWorld(world, props, grid);
        out << fmt::format("{}: {}, {} screen{}\n", path, world.name, world.screens.size(),
                           world.screens.size() == 1 ? "" : "s")
            << check.text;
        if (!check.climbed) status = std::max(status, int(kNotClimbable));
    }
    out.flush();
    return status;
}

}  // namespace Lyren::climb
