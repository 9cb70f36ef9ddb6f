#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "archer/Archer.h"
#include "archer/CircularContact.h"
#include "archer/Contact.h"
#include "archer/SurfaceContact.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UIModule.h"
#include "frame/Helpers.h"
#include "frame/InputCapture.h"
#include "frame/PictureSize.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "generation/TrajectoryMapper.h"
#include "scenes/SceneNames.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

namespace Lyren {

namespace {

constexpr float kBlock = 0.16f;
// A plan that runs out in the air is planned on from where it ends, as the archer's flight is.
constexpr int kMoreLegs = 3;
// How far a launch is nudged to see whether it lands where planned only by a hair.
constexpr float kNudgeDegrees = 0.3f;
constexpr float kNudgeSpeed = 0.003f;
// Two equal steps shorter than this are a flight that has come to a stop (the archer's own
// measure).
constexpr float kStall = 0.02f * TrajectoryMapper::kSampleStep;
// Directions a resting place is tried in before it is trusted.
constexpr int kTrapDirections = 8;
// Searches in a row from one place that find nowhere to go before self-play gives up.
constexpr int kStuckSearches = 2;

GameEngine* Hub() {
    return GameEngine::e;
}

bool Accepts(const Contact& c, const Archer& archer, eng::Vec2 motion) {
    if (auto* s = dynamic_cast<const SurfaceContact*>(&c)) return s->Accepts(motion);
    return c.CanHitch(archer);
}

// Where a contact puts the archer it catches at `caughtAt`, as its hitch does.
eng::Vec2 RestingPoint(const Contact& c, eng::Vec2 caughtAt) {
    if (auto* s = dynamic_cast<const SurfaceContact*>(&c)) {
        eng::Vec3 a = s->anchorPoint ? s->anchorPoint->position() : s->object->position();
        return {s->snapX ? a.x : caughtAt.x, s->snapY ? a.y : caughtAt.y};
    }
    if (dynamic_cast<const CircularContact*>(&c)) {
        eng::Vec3 p = c.object->position();
        return {p.x, p.y};
    }
    return caughtAt;
}

// A resting place that no full launch leaves: every plan from it bounces in place (where it
// lies inside the ground). Landing there would end the climb.
bool IsTrap(const Archer& archer, const Contact& c, eng::Vec2 at) {
    Flier f = archer.flier();
    f.startContact = c.object;
    const float speed = archer.jumpReach().maxSpeed;
    for (int i = 0; i < kTrapDirections; ++i) {
        const eng::Vec2 v = TrajectoryMapper::RadialLaunch(i, kTrapDirections, speed);
        Trajectory t = TrajectoryMapper::ComputeTrajectory(at, f, v, Archer::kPlanPoints,
                                                           Trajectory(), Archer::kBounces, nullptr);
        for (eng::Vec2 p : t.positions)
            if (eng::Vec2::Distance(p, at) > 2 * kBlock) return false;
    }
    return true;
}

}  // namespace

AutoPlayTuning AutoPlayTuning::Load(const std::string& path) {
    AutoPlayTuning t;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(path, j, "self-play tuning")) return t;
    auto count = [&](const char* key, int least, int& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number_integer() && j[key].get<int>() >= least)
            out = j[key].get<int>();
        else
            eng::LogErrorF("{}: {}: expected a whole number of at least {}", path, key, least);
    };
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number() && j[key].get<float>() >= 0)
            out = j[key].get<float>();
        else
            eng::LogErrorF("{}: {}: expected a number of at least 0", path, key);
    };
    int seed = int(t.seed);
    count("seed", 0, seed);
    t.seed = uint32_t(seed);
    count("restFrames", 1, t.restFrames);
    count("dragFrames", 1, t.dragFrames);
    count("readFrames", 1, t.readFrames);
    number("visitPenalty", t.visitPenalty);
    number("jitter", t.jitter);
    return t;
}

nlohmann::json AutoPlayResult::ToJson() const {
    return {{"jumps", jumps},       {"falls", falls},     {"highestScreen", highestScreen},
            {"finished", finished}, {"stopped", stopped}, {"frames", frames}};
}

bool WorldFinished(const ScreenScroller& s) {
    if (s.IsFinished()) return true;
    return s.world && !s.world->screens.empty() && s.levelIndex >= int(s.world->screens.size());
}

AutoPlayer::AutoPlayer(eng::Engine& e, AutoPlayTuning tuning)
    : e_(e), tuning_(tuning), random_(tuning.seed) {}

int AutoPlayer::RecordedJumps() const {
    const GameSystem* sys = GameSystem::system;
    const Archer* a = Hub() ? Hub()->archer : nullptr;
    return (sys ? sys->saveData.jumps : 0) + (a ? a->jumps() : 0);
}

int AutoPlayer::RecordedFalls() const {
    const GameSystem* sys = GameSystem::system;
    const Archer* a = Hub() ? Hub()->archer : nullptr;
    return (sys ? sys->saveData.falls : 0) + (a ? a->falls() : 0);
}

int AutoPlayer::Play(int maxFrames, const std::function<void()>& frame) {
    int ran = 0;
    result_.stopped.clear();
    while (true) {
        GameEngine* hub = Hub();
        // Over the top, the climb ends where a player's does: on the world selection, with the
        // result kept.
        if (topReached_ && e_.activeScene() == Scenes::kWorldSelect) {
            result_.finished = true;
            result_.stopped = "finished";
            break;
        }
        if (topReached_ && (!hub || !hub->archer) && ran < maxFrames && !e_.quitRequested()) {
            frame();  // the way to the selection
            ++ran;
            ++result_.frames;
            continue;
        }
        if (!hub || !hub->archer || !hub->scroller) {
            result_.stopped = "no game";
            break;
        }
        // The scroller takes up its world before its first frame.
        const bool ready = hub->scroller->world != nullptr;
        if (!ready && ran < maxFrames && !e_.quitRequested()) {
            frame();
            ++ran;
            ++result_.frames;
            continue;
        }
        if (!ready) {
            result_.stopped = e_.quitRequested() ? "quit" : "frames";
            break;
        }
        if (!started_) {
            started_ = true;
            startJumps_ = RecordedJumps();
            startFalls_ = RecordedFalls();
            result_.highestScreen = hub->scroller->levelIndex;
        }
        // A last jump that falls short of the victory ledge brings her back into the climb.
        if (WorldFinished(*hub->scroller))
            topReached_ = true;
        else if (topReached_ && !hub->archer->isInFlight() && hub->archer->contact())
            topReached_ = false;
        if (e_.quitRequested()) {
            result_.stopped = "quit";
            break;
        }
        if (fruitless_ >= kStuckSearches) {
            result_.stopped = "stuck";
            break;
        }
        if (ran >= maxFrames) {
            result_.stopped = "frames";
            break;
        }
        Act();
        frame();
        ++ran;
        ++result_.frames;
        if (Hub() && Hub()->archer) {
            result_.jumps = RecordedJumps() - startJumps_;
            result_.falls = RecordedFalls() - startFalls_;
        }
    }
    return ran;
}

// ---- one frame -------------------------------------------------------------------------------

void AutoPlayer::Act() {
    if (Gesturing()) return;
    GameEngine* hub = Hub();
    // A search begun in one scene doesn't go on in the next: what it found stood there.
    if (hub != searchHub_) {
        searchHub_ = hub;
        searchFrame_ = -1;
        restedFrames_ = 0;
    }
    if (hub->archer->contact() != searchFrom_) searchFrame_ = -1;
    Archer& archer = *hub->archer;
    Observe(archer);
    if (MeetPopUps()) return;
    // Beyond the top the last jump flies by itself; what is left is the way onward.
    if (topReached_) {
        if (!TakeTheWayOnward()) popUpFrames_ = 0;
        return;
    }
    popUpFrames_ = 0;
    const bool resting = !archer.isInFlight() && archer.contact();
    const bool held =
        hub->isInMenu() || archer.paused() || (hub->input && hub->input->pauseManualInput);
    if (!resting || held) {
        restedFrames_ = 0;
        searchFrame_ = -1;
        return;
    }
    // The screens around her are written over many frames; the search sees only what is there.
    const ScreenScroller& s = *hub->scroller;
    for (const ScreenWriter* w : s.screens)
        if (std::abs(w->levelIndex - s.levelIndex) <= 1 && (w->loading || !w->finished)) return;
    if (++restedFrames_ < tuning_.restFrames) return;
    Aim(archer);
}

bool AutoPlayer::Gesturing() {
    if (nextStep_ >= steps_.size()) return false;
    const Step& s = steps_[nextStep_++];
    eng::Input& in = e_.input;
    switch (s.kind) {
        case Step::Kind::Down:
            in.PointerDown(s.at);
            break;
        case Step::Kind::Move:
            in.PointerMove(s.at);
            break;
        case Step::Kind::Up:
            in.PointerUp(s.at);
            break;
        case Step::Kind::Nothing:
            break;
    }
    if (nextStep_ >= steps_.size()) {
        steps_.clear();
        nextStep_ = 0;
    }
    return true;
}

void AutoPlayer::Tap(eng::Vec2 px) {
    steps_ = {{Step::Kind::Down, px}, {Step::Kind::Up, px}, {Step::Kind::Nothing, px}};
    nextStep_ = 0;
    popUpFrames_ = 0;
    Gesturing();
}

// ---- climbing --------------------------------------------------------------------------------

float AutoPlayer::Height(eng::Vec2 world) const {
    // The camera moves a whole screen with each cycle, so screen and place in the view make one
    // height through the world.
    const ScreenScroller& s = *Hub()->scroller;
    eng::Camera* cam = GameEngine::camera();
    const float camY = cam ? cam->object->position().y : 0;
    return float(s.levelIndex) * s.screenSize.y + (world.y - camY);
}

AutoPlayer::Place AutoPlayer::PlaceOf(eng::Vec2 contact) const {
    const float half = kBlock / 2;
    return {int(std::lround(contact.x / half)), int(std::lround(Height(contact) / half))};
}

eng::Vec2 AutoPlayer::ToPointer(eng::Vec2 world) const {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->WorldToScreenPoint(world) : world;
}

void AutoPlayer::Observe(Archer& archer) {
    const ScreenScroller& s = *Hub()->scroller;
    const int last = std::max(0, int(s.world->screens.size()) - 1);
    result_.highestScreen = std::max(result_.highestScreen, std::min(s.levelIndex, last));
    const bool inFlight = archer.isInFlight();
    const bool firstLook = visits_.empty();
    if ((wasInFlight_ || firstLook) && !inFlight && archer.contact()) {
        visits_[PlaceOf(archer.contact()->position())] += 1;
        if (!firstLook)
            eng::LogInfoF("Self-play: landed at ({:.2f}, {:.2f}) on screen {}",
                          archer.anchorPosition().x, archer.anchorPosition().y, s.levelIndex);
        restedFrames_ = 0;
        searchFrame_ = -1;
    }
    wasInFlight_ = inFlight;
}

std::optional<AutoPlayer::Candidate> AutoPlayer::Judge(Archer& archer, eng::Vec2 launch) {
    const ScreenScroller& s = *Hub()->scroller;
    const int screens = int(s.world->screens.size());
    const eng::Rect2 view = GameEngine::camRect();
    const float lift = archer.collider ? archer.collider->offset.y : 0;
    const Contact* own = archer.contact();
    const eng::Vec2 from = archer.anchorPosition();
    const Flier flier = archer.flier();
    auto plan = [&](eng::Vec2 at, eng::Vec2 v, int points) {
        return TrajectoryMapper::ComputeTrajectory(at, flier, v, points, Trajectory(),
                                                   Archer::kBounces, nullptr);
    };
    Trajectory t = plan(from, launch, Archer::kPlanPoints);
    eng::Vec2 prev = from;
    int steps = 0, legs = 0;
    eng::Vec2 lastStep;
    bool risky = false;
    int shown = s.levelIndex;  // the screen in view
    for (size_t i = 1; i < t.positions.size(); ++i) {
        const eng::Vec2 cur = t.positions[i];
        ++steps;
        // Out through an opening in the outer wall.
        if (cur.x < view.xMin() - kBlock || cur.x > view.xMax() + kBlock) return std::nullopt;
        const eng::Vec2 step = cur - prev;
        Contact* c = Contact::OnSegment(prev, cur);
        const bool ownTimedOut =
            c == own && float(steps) * TrajectoryMapper::kSampleStep <= Contact::kTimeout;
        if (c && !ownTimedOut && Accepts(*c, archer, step)) {
            if (c == own) return std::nullopt;  // back where she stood
            const eng::Vec2 at = c->position();
            auto seen = visits_.find(PlaceOf(at));
            const int visits = seen == visits_.end() ? 0 : seen->second;
            std::uniform_real_distribution<float> jitter(0, tuning_.jitter);
            Candidate k{launch, 0, false, c, at, RestingPoint(*c, cur), PlaceOf(at), risky};
            k.score = (Height(at) - Height(from)) / kBlock - tuning_.visitPenalty * float(visits) +
                      jitter(random_);
            return k;
        }
        // Where her motion stops she is put back on the line of the contact she left, wherever
        // that is from here. It stops wedged between walls, and it may stop where the plan
        // lists a point twice (it does where it passes through a contact that doesn't take
        // her): her place in the plan follows the clock and can stay on that point for a step.
        if (steps > 1 && step == lastStep && step.Magnitude() < kStall) return std::nullopt;
        if (steps > 1 && step == eng::Vec2{}) risky = true;
        lastStep = step;
        prev = cur;
        // Leaving the view turns the screens by one, and she plans the rest of her flight
        // afresh from where she is, with the speed of the step she is on.
        const float above = cur.y + lift - (view.y + view.height / 2) -
                            float(shown - s.levelIndex) * s.screenSize.y;
        if (above > view.height / 2 || (above < -view.height / 2 && shown > 0)) {
            shown += above > 0 ? 1 : -1;
            if (shown >= screens) {
                Candidate k;
                k.launch = launch;
                k.exits = true;
                k.risky = risky;
                return k;
            }
            if (shown < s.levelIndex - 2) return std::nullopt;  // past the screens kept loaded
            t = plan(cur, t.GetVelocity(int(i)), Archer::kReplanPoints);
            i = 0;
            continue;
        }
        // A plan that runs out in the air goes on from its end, unless it would go nowhere
        // (wedged between walls): then she is put back on the line of the contact she left.
        if (i + 1 == t.positions.size() && legs++ < kMoreLegs) {
            t = plan(cur, t.GetVelocity(int(i) - 1), Archer::kReplanPoints);
            i = 0;
            if (std::none_of(t.positions.begin(), t.positions.end(), [&](eng::Vec2 p) {
                    return eng::Vec2::Distance(p, cur) > Archer::kStillReach;
                }))
                return std::nullopt;
        }
    }
    return std::nullopt;  // caught by nothing: she would fall
}

const AutoPlayer::Candidate* AutoPlayer::Choose(Archer& archer) {
    const eng::Vec2 here = archer.contact()->position();
    Known& from = known_[PlaceOf(here)];
    from.height = Height(here);
    from.explored = true;
    from.next.clear();
    // One launch a place: the one that gains most on the way.
    std::map<Place, const Candidate*> first;
    const Candidate* exit = nullptr;
    for (const Candidate& c : candidates_) {
        if (c.exits && (!exit || (!Robust(archer, *exit) && Robust(archer, c)))) exit = &c;
        if (c.exits) continue;
        auto [at, added] = first.try_emplace(c.place, &c);
        if (!added && c.score > at->second->score) at->second = &c;
    }
    if (exit) return exit;
    for (const auto& [place, c] : first) {
        from.next.push_back(place);
        Known& k = known_[place];
        k.height = Height(c->contactAt);
    }
    while (!first.empty()) {
        // Breadth first through what is known, each place reached by its first launch.
        std::map<Place, std::pair<int, const Candidate*>> reached;
        std::vector<Place> ring;
        for (const auto& [place, c] : first) {
            reached[place] = {1, c};
            ring.push_back(place);
        }
        for (size_t i = 0; i < ring.size(); ++i) {
            const auto [steps, c] = reached[ring[i]];
            for (const Place& p : known_[ring[i]].next)
                if (reached.try_emplace(p, steps + 1, c).second) ring.push_back(p);
        }
        const Candidate* best = nullptr;
        float bestHeight = -std::numeric_limits<float>::infinity();
        int bestSteps = 0;
        for (const Place& p : ring) {
            const Known& k = known_[p];
            if (k.explored) continue;
            const auto [steps, c] = reached[p];
            if (!best || k.height > bestHeight + 1e-4f ||
                (std::abs(k.height - bestHeight) <= 1e-4f && steps < bestSteps)) {
                best = c;
                bestHeight = k.height;
                bestSteps = steps;
            }
        }
        // Everything in reach tried: the launch that gains most, less for places often rested
        // at.
        if (!best)
            for (const auto& [place, c] : first) {
                auto seen = visits_.find(place);
                float score = c->score - tuning_.visitPenalty *
                                             float(seen == visits_.end() ? 0 : seen->second);
                if (!best || score > bestHeight) {
                    best = c;
                    bestHeight = score;
                }
            }
        // A place no launch leaves is never gone to.
        const Place to = best->place;
        if (IsTrap(archer, *best->contact, best->rest)) {
            Known& trap = known_[to];
            trap.explored = true;
            trap.next.clear();
            std::erase(from.next, to);
        } else {
            // Of the launches that get there, the best that a hair's difference doesn't send
            // elsewhere: the flight is flown as planned only to within rounding.
            const Candidate* sure = nullptr;
            for (const Candidate& c : candidates_)
                if (c.place == to && (!sure || c.score > sure->score) && Robust(archer, c))
                    sure = &c;
            return sure ? sure : best;
        }
        first.erase(to);
    }
    return nullptr;
}

bool AutoPlayer::Robust(Archer& archer, const Candidate& c) {
    if (c.risky) return false;
    for (float turn : {-kNudgeDegrees, kNudgeDegrees})
        for (float scale : {1 - kNudgeSpeed, 1 + kNudgeSpeed}) {
            const eng::Vec2 v = Helpers::RotateVector(c.launch, turn) * scale;
            std::optional<Candidate> k = Judge(archer, v);
            if (!k || k->exits != c.exits || (!c.exits && k->place != c.place)) return false;
        }
    return true;
}

void AutoPlayer::Aim(Archer& archer) {
    std::vector<TrajectoryMapper*> mappers = e_.FindComponents<TrajectoryMapper>();
    const TrajectoryMapper* mapper = mappers.empty() ? nullptr : mappers.front();
    if (!mapper || mapper->testsPerFrame <= 0 || mapper->totalAllowedFrames <= 0) return;
    if (searchFrame_ < 0) {
        searchFrame_ = 0;
        searchFrom_ = archer.contact();
        candidates_.clear();
    }
    // One speed a frame in every direction, the jump search's launches in its order.
    const float speed = mapper->SpeedOfFrame(searchFrame_);
    for (int i = 0; i < mapper->testsPerFrame; ++i)
        if (auto c = Judge(archer, TrajectoryMapper::RadialLaunch(i, mapper->testsPerFrame, speed)))
            candidates_.push_back(*c);
    if (++searchFrame_ < mapper->totalAllowedFrames) return;
    searchFrame_ = -1;
    restedFrames_ = 0;
    if (const Candidate* chosen = Choose(archer)) {
        const Candidate& c = *chosen;
        fruitless_ = 0;
        if (c.exits)
            eng::LogInfoF("Self-play: from ({:.2f}, {:.2f}) out of the top",
                          archer.anchorPosition().x, archer.anchorPosition().y);
        else
            eng::LogInfoF("Self-play: from ({:.2f}, {:.2f}) to ({:.2f}, {:.2f})",
                          archer.anchorPosition().x, archer.anchorPosition().y, c.rest.x, c.rest.y);
        Launch(archer, c);
        return;
    }
    eng::LogInfoF("Self-play: no launch from ({:.2f}, {:.2f}) comes to rest anywhere",
                  archer.anchorPosition().x, archer.anchorPosition().y);
    ++fruitless_;
}

bool AutoPlayer::PressReachesCapture(eng::Vec2 px) const {
    GameEngine* hub = Hub();
    if (!hub->input) return false;
    if (px.x < 0 || px.y < 0 || px.x > float(kPictureWidth) || px.y > float(kPictureHeight))
        return false;
    if (e_.GetModule<eng::UIModule>().IsPointerOverUI(px)) return false;
    return e_.GetModule<eng::Physics2D>().PickAt(e_.screenToWorld(px)) == hub->input->object;
}

void AutoPlayer::Launch(Archer& archer, const Candidate& c) {
    // The pull that gives this launch: the archer maps its length linearly onto her speeds.
    const JumpReach reach = archer.jumpReach();
    const float speed = c.launch.Magnitude();
    const float range = reach.maxSpeed - reach.minSpeed;
    const float share = range > 0 ? std::clamp((speed - reach.minSpeed) / range, 0.f, 1.f) : 1.f;
    const eng::Vec2 pull = c.launch.Normalized() * -(share * reach.maxPull);
    // Pressed where the drag is centred in the view, or a little off it where something else
    // (a character, a button) would take the press.
    eng::Camera* cam = GameEngine::camera();
    const eng::Vec3 cp = cam ? cam->object->position() : eng::Vec3{};
    const eng::Vec2 centre{cp.x, cp.y};
    const eng::Vec2 offsets[] = {{0, 0},       {0, 0.4f},      {0, -0.4f}, {0.3f, 0}, {-0.3f, 0},
                                 {0.3f, 0.6f}, {-0.3f, -0.6f}, {0, 0.9f},  {0, -0.9f}};
    for (eng::Vec2 off : offsets) {
        const eng::Vec2 down = ToPointer(centre + off - pull * 0.5f);
        const eng::Vec2 up = ToPointer(centre + off + pull * 0.5f);
        if (!PressReachesCapture(down) || up.x < 0 || up.y < 0 || up.x > float(kPictureWidth) ||
            up.y > float(kPictureHeight))
            continue;
        steps_.clear();
        steps_.push_back({Step::Kind::Down, down});
        for (int i = 1; i < tuning_.dragFrames; ++i)
            steps_.push_back(
                {Step::Kind::Move, down + (up - down) * (float(i) / tuning_.dragFrames)});
        // The last drag is what she plans the flight by: exactly where the release is.
        steps_.push_back({Step::Kind::Move, up});
        steps_.push_back({Step::Kind::Up, up});
        nextStep_ = 0;
        Gesturing();
        return;
    }
    eng::LogInfo("Self-play: nowhere on the field takes the press; waiting");
}

}  // namespace Lyren
