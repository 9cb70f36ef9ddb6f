// A whole world written into one headless engine by the game's screen writers, stacked as the
// scroller stacks them (screen L's block (0, 0) at (0, 3.2 L)), and a search over it for a chain
// of jumps the archer could make: from a resting place, the launches the jump search tries (its
// directions round the circle at the speeds of its frames) are planned by the path planner and
// flown as the archer flies them — one planned point per physics step, the first accepting contact
// on each moved segment catches it, the launch contact is out of reach for its timeout, and the
// flight is re-planned where it leaves the view of a screen, as the scroller makes it. Every new
// contact caught is a new resting place; the search goes on until a flight leaves the top screen
// upwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archer/ArcherProps.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "world/records/World.h"

namespace Lyren {
class Archer;
class Contact;
class GameSystem;
class ScreenWriter;
class TrajectoryMapper;
}  // namespace Lyren

namespace Lyren::climb {

constexpr float kBlock = 0.16f;
// Stacked screens are this far apart.
constexpr float kScreenHeight = Lyren::Screen::totalH * kBlock;

// The screen whose view holds height y: the view of screen L shows its rows −1 … 18.
int ViewAt(float y);

// The jump search's launches: `directions` a frame evenly round the circle from straight up, and
// `speeds` frames, from the fastest launch down to a 1/speeds of the way above the slowest.
struct Grid {
    int directions = 48;
    int speeds = 10;
    // The search's tuning (generation/search.json); a missing or damaged file is logged and
    // gives the values above.
    static Grid Load(const std::string& path = "generation/search.json");
};

struct Landing {
    const Lyren::Contact* contact = nullptr;
    eng::Vec2 pos;
    int from = -1;     // index of the landing launched from
    eng::Vec2 launch;  // launch velocity that got here
    int screen() const;
};

struct Report {
    bool climbed = false;
    int launches = 0;
    std::vector<Landing> landings;  // in the order found; the first is the starting place
    std::vector<int> route;         // landings from the start to the one the top was left from
    int highestScreen() const;
};

class Tower {
  public:
    // `world` must outlive the tower. The tower runs an engine and an application hub of its own
    // and gives back the ones that were current when it goes, so a running game may check a world.
    Tower(Lyren::World& world, const Lyren::ArcherProps& props);
    ~Tower();

    // Over resting places, the highest found first, until a flight leaves the top; with
    // `everywhere`, on until every resting place has been launched from.
    Report Search(const Grid& grid, bool everywhere = false);

    // Resting places on contacts (where a contact puts an archer sent to it) under open air from
    // which a full-speed launch straight up doesn't rise.
    std::vector<eng::Vec2> StuckRestingPlaces();

    // The route of the last search and how far each screen was explored, for looking into a
    // world that fails (ClimbDiagnostics.cpp).
    std::string Describe(const Report& r);
    // Every resting place explored; the route whose hardest jump has the most launches to spare,
    // as text and, in `gentle`, as a report to draw.
    std::string Gentlest(const Grid& grid, Report* gentle = nullptr);
    // Screens `first` … `last` drawn headless side by side, the bottom one on the left, with the
    // report's route traced over them.
    bool Picture(const Report& r, const std::string& path, int first = 0, int last = 1 << 20,
                 int scale = 1);

    int screenCount() const { return int(world_.screens.size()); }

    // The archer standing at `l` with the screens around it loaded, and the jump search set to
    // launch her from there (for measuring the planner and the search on real screens).
    Lyren::TrajectoryMapper& StandAt(const Landing& l);
    Lyren::Archer& archer() { return *archer_; }

  private:
    struct Circle {
        eng::Vec2 centre;
        float radius;
    };

    // Where a flight launched from `from` comes to rest on a new contact; `escaped` when it leaves
    // the top screen first.
    bool Fly(const Landing& from, eng::Vec2 velocity, Landing& landing, bool& escaped,
             std::vector<eng::Vec2>* trace = nullptr);
    void Launches(const Grid& grid);
    Lyren::Contact* ContactOnSegment(eng::Vec2 a, eng::Vec2 b) const;
    void LoadAround(int screen);

    Lyren::World& world_;
    Lyren::ArcherProps props_;
    eng::Engine* prevEngine_ = nullptr;
    Lyren::GameSystem* prevSystem_ = nullptr;
    std::unique_ptr<eng::Engine> e_;
    Lyren::GameSystem* hub_ = nullptr;
    Lyren::TrajectoryMapper* mapper_ = nullptr;
    Lyren::Archer* archer_ = nullptr;
    std::vector<Lyren::ScreenWriter*> writers_;
    // Contact circles by band of height, so a segment asks the physics only near a contact.
    std::vector<std::vector<Circle>> bands_;
    int loadedFrom_ = 0, loadedTo_ = 0;
    int lostSideways_ = 0;
    std::vector<eng::Vec2> launches_;  // the grid of the last search
    eng::Vec2 exitLaunch_;             // the launch that left the top
};

}  // namespace Lyren::climb
