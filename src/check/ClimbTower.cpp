#include "check/ClimbTower.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_set>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/hub/GameSystem.h"
#include "generation/TrajectoryMapper.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/DataLibrary.h"

namespace Lyren::climb {

using eng::Vec2;
using Lyren::Archer;
using Lyren::Contact;
using Lyren::Screen;
using Lyren::TrajectoryMapper;

namespace {

constexpr float kBand = 2 * kBlock;
constexpr float kStandClearance = 0.001f;
constexpr float kStep = TrajectoryMapper::kSampleStep;  // one planned point per physics step

Lyren::DataLibrary& Library() {
    static Lyren::DataLibrary library = Lyren::DataLibrary::LoadFromAssets();
    return library;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len2 = d.SqrMagnitude();
    float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
    return Vec2::Distance(p, a + d * t);
}

}  // namespace

Grid Grid::Load(const std::string& path) {
    Grid g;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(path, j, "jump search tuning")) return g;
    auto read = [&](const char* key, int& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number_integer() && j[key].get<int>() > 0)
            out = j[key].get<int>();
        else
            eng::LogErrorF("{}: {}: expected a whole number above 0", path, key);
    };
    read("testsPerFrame", g.directions);
    read("totalAllowedFrames", g.speeds);
    return g;
}

int ViewAt(float y) {
    return int(std::floor((y + kBlock) / kScreenHeight));
}

int Landing::screen() const {
    return ViewAt(pos.y);
}

int Report::highestScreen() const {
    int h = 0;
    for (const Landing& l : landings) h = std::max(h, l.screen());
    return h;
}

Tower::Tower(Lyren::World& world, const Lyren::ArcherProps& props)
    : world_(world),
      props_(props),
      prevEngine_(eng::Engine::HasCurrent() ? &eng::Engine::Current() : nullptr),
      prevSystem_(Lyren::GameSystem::system),
      e_(std::make_unique<eng::Engine>()) {
    eng::Engine& e = *e_;
    e.layers.SetName(8, TrajectoryMapper::kWallLayer);
    e.layers.SetName(9, TrajectoryMapper::kContactLayer);
    e.layers.SetName(10, "Player");
    e.RegisterScene("Game", [](eng::Engine&) {});
    e.LoadSceneNow("Game");

    // The writers find the world's environment through the application hub; it never wakes.
    eng::Object* hubObject = e.CreateObject("GameSystem");
    hubObject->SetActive(false);
    hub_ = hubObject->AddComponent<Lyren::GameSystem>();
    hub_->editorScene.scenePath = "Editor";
    hub_->library = &Library();
    Lyren::GameSystem::system = hub_;

    Lyren::TerrainContent::RegisterTemplates(e);
    eng::Tilemap* map = Lyren::TerrainContent::BuildMap(e);
    const Lyren::Environment* env = Library().GetEnvironment(world.environment);
    for (int i = 0; i < screenCount(); ++i) {
        Lyren::ScreenWriter* w = Lyren::TerrainContent::BuildScreenWriter(
            e, map->object, map, env, nullptr, fmt::format("Screen {}", i));
        w->SetWorld(&world_);
        w->LoadAtIndex(i);
        w->MoveToLevelIndex();
        writers_.push_back(w);
    }
    // Every writer loads at once; the last loading step finishes them all.
    const int frames = writers_.empty() ? 0 : writers_.front()->framesToLoad + 1;
    for (int f = 0; f < frames; ++f) e.Frame(kStep);

    // The planner reads only the archer's contact, body and collider: it never needs to wake.
    eng::Object* a = e.CreateObject("Archer");
    a->SetActive(false);
    a->layer = 10;
    auto* body = a->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* box = a->AddComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->material = props_.material;
    archer_ = a->AddComponent<Archer>();
    archer_->body = body;
    archer_->collider = box;
    archer_->tuning.minSpeed = props_.minSpeed;
    archer_->tuning.maxSpeed = props_.maxSpeed;

    eng::Object* m = e.CreateObject("Jump search");
    m->SetActive(false);
    mapper_ = m->AddComponent<TrajectoryMapper>();
    mapper_->archer = archer_;

    bands_.resize(size_t(std::ceil(screenCount() * kScreenHeight / kBand)) + 2);
    for (Contact* c : e.FindComponents<Contact>()) {
        if (!c->col) continue;
        eng::Vec3 p = c->object->position();
        float sx = c->object->localScale.x < 0 ? -1.f : 1.f;
        Circle circle{{p.x + c->col->offset.x * sx, p.y + c->col->offset.y}, c->col->radius};
        int b = std::clamp(int(std::floor(circle.centre.y / kBand)) + 1, 0, int(bands_.size()) - 1);
        bands_[size_t(b)].push_back(circle);
    }
}

Tower::~Tower() {
    e_.reset();
    Lyren::GameSystem::system = prevSystem_;
    if (prevEngine_) prevEngine_->MakeCurrent();
}

Contact* Tower::ContactOnSegment(Vec2 a, Vec2 b) const {
    // Circles are small beside a band, so a segment can only meet those of the bands it crosses
    // and the two beside them.
    float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    int b0 = std::max(0, int(std::floor(lo / kBand))), b1 = int(std::floor(hi / kBand)) + 2;
    b1 = std::min(b1, int(bands_.size()) - 1);
    for (int k = b0; k <= b1; ++k)
        for (const Circle& c : bands_[size_t(k)])
            if (SegmentDistance(c.centre, a, b) <= c.radius + 0.01f)
                return Contact::OnSegment(a, b);
    return nullptr;
}

bool Tower::Fly(const Landing& from, Vec2 velocity, Landing& landing, bool& escaped,
                std::vector<Vec2>* trace) {
    escaped = false;
    Contact* own = const_cast<Contact*>(from.contact);
    archer_->SetContact(own);
    Lyren::Trajectory t = TrajectoryMapper::ComputeTrajectory(
        from.pos, archer_->flier(), velocity, Archer::kPlanPoints, Lyren::Trajectory(),
        Archer::kBounces, nullptr);
    int view = ViewAt(from.pos.y);
    Vec2 prev = from.pos;
    int steps = 0;
    for (size_t i = 1; i < t.positions.size(); ++i) {
        Vec2 cur = t.positions[i];
        ++steps;
        if (trace) trace->push_back(cur);
        if (cur.x < -kBlock || cur.x > (Screen::w + 1) * kBlock) {
            ++lostSideways_;  // out through an opening in the outer wall
            return false;
        }
        if (Contact* c = ContactOnSegment(prev, cur)) {
            bool timedOut = c == own && steps * kStep <= Contact::kTimeout + 1e-4f;
            if (!timedOut) {
                archer_->object->SetPosition({cur.x, cur.y, 0});
                archer_->SetPrevPos(prev);
                if (c->CanHitch(*archer_)) {
                    if (c == own) return false;  // back where it started
                    eng::Vec3 p = c->GetHitchPosition(*archer_);
                    landing.contact = c;
                    // Grass puts the archer exactly on the ground's top edge; wherever rounding
                    // puts that point inside the ground, the planner bounces every launch in
                    // place (the resting-place test shows where). A tenth of a pixel clear of
                    // it, the search judges the worlds rather than that.
                    landing.pos = {p.x, p.y + kStandClearance};
                    landing.launch = velocity;
                    return true;
                }
            }
        }
        // Leaving the view makes the scroller move one screen and the archer re-plan the rest
        // of its flight from where it is.
        int now = ViewAt(cur.y);
        if (now > view || (now < view && view > 0)) {
            if (now < loadedFrom_ || now > loadedTo_) return false;  // a long fall
            if (now > view && view + 1 >= screenCount()) {
                escaped = true;
                return false;
            }
            view += now > view ? 1 : -1;
            Vec2 v = t.GetVelocity(int(i));
            t = TrajectoryMapper::ComputeTrajectory(cur, archer_->flier(), v, Archer::kReplanPoints,
                                                    Lyren::Trajectory(), Archer::kBounces, nullptr);
            i = 0;
        }
        prev = cur;
    }
    return false;
}

Report Tower::Search(const Grid& grid, bool everywhere) {
    Report r;
    if (world_.screens.empty()) return r;
    // A new attempt stands the archer in the middle of the lowest, leftmost air block of the
    // bottom row, on the contact nearest to it.
    eng::Vec2i cell = world_.screens[0].GetLowestAirAboveGround(0, 0).value_or(eng::Vec2i{0, 0});
    Vec2 start{kBlock * (cell.x + 0.5f), kBlock * (cell.y + 0.5f)};
    Contact* nearest = nullptr;
    for (Contact* c : e_->FindComponents<Contact>())
        if (!nearest ||
            Vec2::Distance(c->position(), start) < Vec2::Distance(nearest->position(), start))
            nearest = c;
    if (!nearest) return r;
    Landing first;
    first.contact = nearest;
    first.pos = start;
    r.landings.push_back(first);

    Launches(grid);

    // Highest resting place first: a climbable world is climbed long before its low corners
    // are all explored, and an unclimbable one is explored all the same.
    std::unordered_set<const Contact*> seen{nearest};
    auto lower = [&](int a, int b) {
        float ya = r.landings[size_t(a)].pos.y, yb = r.landings[size_t(b)].pos.y;
        return ya != yb ? ya < yb : a > b;
    };
    std::priority_queue<int, std::vector<int>, decltype(lower)> open(lower);
    open.push(0);
    while (!open.empty()) {
        int k = open.top();
        open.pop();
        const Landing from = r.landings[size_t(k)];
        LoadAround(from.screen());
        for (Vec2 v : launches_) {
            ++r.launches;
            Landing next;
            bool escaped = false;
            if (Fly(from, v, next, escaped)) {
                if (seen.insert(next.contact).second) {
                    next.from = k;
                    r.landings.push_back(next);
                    open.push(int(r.landings.size()) - 1);
                }
            } else if (escaped && !r.climbed) {
                r.climbed = true;
                exitLaunch_ = v;
                for (int j = k; j >= 0; j = r.landings[size_t(j)].from) r.route.push_back(j);
                std::reverse(r.route.begin(), r.route.end());
                if (!everywhere) return r;
            }
        }
    }
    return r;
}

TrajectoryMapper& Tower::StandAt(const Landing& l) {
    LoadAround(l.screen());
    archer_->SetContact(const_cast<Contact*>(l.contact));
    archer_->SetAnchorPosition(l.pos);
    mapper_->Setup();
    return *mapper_;
}

void Tower::Launches(const Grid& grid) {
    // Those of a whole run of the jump search, in its order.
    mapper_->testsPerFrame = grid.directions;
    mapper_->totalAllowedFrames = grid.speeds;
    launches_.clear();
    for (int f = 0; f < grid.speeds; ++f) {
        float speed = mapper_->SpeedOfFrame(f);
        for (int d = 0; d < grid.directions; ++d)
            launches_.push_back(TrajectoryMapper::RadialLaunch(d, grid.directions, speed));
    }
}

std::vector<Vec2> Tower::StuckRestingPlaces() {
    std::vector<Vec2> stuck;
    for (int s = 0; s < screenCount(); ++s) {
        LoadAround(s);
        for (Contact* c : e_->FindComponents<Contact>()) {
            eng::Vec3 p = c->GetTeleportPosition(*archer_);
            Vec2 at{p.x, p.y};
            if (ViewAt(at.y) != s) continue;
            archer_->SetContact(c);
            // Under open air a launch straight up must rise.
            if (TrajectoryMapper::CheckForWalls(at + Vec2{0, 0.01f}, at + Vec2{0, 2 * kBlock}))
                continue;
            Lyren::Trajectory t = TrajectoryMapper::ComputeTrajectory(
                at, archer_->flier(), {0, props_.maxSpeed}, Archer::kPlanPoints,
                Lyren::Trajectory(), Archer::kBounces, nullptr);
            float top = at.y;
            for (Vec2 q : t.positions) top = std::max(top, q.y);
            if (top < at.y + kBlock) stuck.push_back(at);
        }
    }
    return stuck;
}

void Tower::LoadAround(int screen) {
    // The scroller keeps two screens loaded on either side of the archer's; the planner sees
    // nothing beyond them.
    loadedFrom_ = screen - 2;
    loadedTo_ = screen + 2;
    for (int i = 0; i < screenCount(); ++i) {
        bool on = i >= loadedFrom_ && i <= loadedTo_;
        eng::Object* terrain = writers_[size_t(i)]->colliderContainer;
        if (terrain->activeSelf() != on) terrain->SetActive(on);
    }
}

}  // namespace Lyren::climb
