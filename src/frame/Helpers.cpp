#include "frame/Helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "frame/GameTime.h"

namespace Lyren {

using eng::Vec2;
using eng::Vec2i;
using eng::Vec3;
using eng::Vec3i;

int Helpers::SolveBallisticArc(Vec3 proj_pos, float speed, Vec3 target, float gravity, Vec3& s0,
                               Vec3& s1) {
    s0 = Vec3();
    s1 = Vec3();
    Vec3 diff = target - proj_pos;
    Vec3 ground(diff.x, 0, diff.z);
    float x = ground.Magnitude();
    float y = diff.y;
    float S = speed * speed;
    float root = S * S - gravity * (gravity * x * x + 2 * y * S);
    if (root < 0) {
        // Callers that ignore the count still get a steep throw toward the target's side.
        float side = target.x > proj_pos.x ? 0.5f * speed : -0.5f * speed;
        s0 = s1 = Vec3(side, 0.5f * speed, 0);
        return 0;
    }
    root = std::sqrt(root);
    float low = std::atan2(S - root, gravity * x);
    float high = std::atan2(S + root, gravity * x);
    Vec3 dir = x > 1e-5f ? ground / x : Vec3();
    s0 = dir * std::cos(low) * speed + Vec3(0, 1, 0) * std::sin(low) * speed;
    if (low == high) return 1;
    s1 = dir * std::cos(high) * speed + Vec3(0, 1, 0) * std::sin(high) * speed;
    return 2;
}

float Helpers::ballistic_range(float speed, float gravity, float h) {
    const float c = 0.70710677f;
    float sc = speed * c;
    return sc / gravity * (sc + std::sqrt(sc * sc + 2 * gravity * h));
}

namespace {
// The length of the physics gravity vector, as the flight planner sees it.
float PhysicsGravity() {
    if (!eng::Engine::HasCurrent()) return 9.81f;  // the physics module's own default
    return eng::Engine::Current().GetModule<eng::Physics2D>().gravity().Magnitude();
}
}  // namespace

ArcSampler::ArcSampler(Vec2 start, Vec2 velocity, float timeStep)
    : ArcSampler(start, velocity, timeStep, PhysicsGravity()) {}

ArcSampler::ArcSampler(Vec2 start, Vec2 velocity, float timeStep, float gravity)
    : x0_(start.x),
      y0_(start.y),
      speed_(velocity.Magnitude()),
      g_(gravity),
      step_(timeStep),
      point_(start) {
    float angle = std::atan2(velocity.y, velocity.x);
    c_ = std::cos(angle);
    s_ = std::sin(angle);
}

std::vector<Vec2> Helpers::DetermineTrajectoryPoints(Vec3 pStartPosition, Vec3 pVelocity,
                                                     int pointCount, float timeStep) {
    std::vector<Vec2> points;
    if (pointCount <= 0) return points;
    points.reserve(size_t(pointCount));
    ArcSampler arc({pStartPosition.x, pStartPosition.y}, {pVelocity.x, pVelocity.y}, timeStep);
    points.push_back(arc.point());
    for (int i = 1; i < pointCount; ++i) {
        arc.Advance();
        points.push_back(arc.point());
    }
    return points;
}

std::vector<Vec2> Helpers::DetermineTrajectoryVelocities(const std::vector<Vec2>& points,
                                                         float step) {
    std::vector<Vec2> v;
    // A path of one point has no movement to repeat: it stands still.
    if (points.size() < 2) return std::vector<Vec2>(points.size());
    v.reserve(points.size());
    for (size_t j = 1; j < points.size(); ++j) v.push_back((points[j] - points[j - 1]) / step);
    v.push_back(v.back());
    return v;
}

float Helpers::Map(float value, float min1, float max1, float min2, float max2) {
    return min2 + (value - min1) / (max1 - min1) * (max2 - min2);
}

int Helpers::Mod(int a, int b) {
    return ((a % b) + b) % b;
}

float Helpers::EaseDecel(float v, float tv, float func, float tolerance) {
    if (!GameTime::fixedFrameTicker) return v;
    if (std::fabs(tv - v) > tolerance) return v + (tv - v) * func;
    return tv;
}

float Helpers::Step(float value, float targetValue, float step, int frequency, bool useFixed) {
    // A frequency of 0 would divide by zero; it is taken as "every physics step".
    int every = frequency == 0 ? 1 : frequency;
    bool due = GameTime::fixedFrameTicker && GameTime::fixedFrameCount % every == 0;
    if (useFixed && !due) return value;
    float d = targetValue - value;
    if (std::fabs(d) <= step) return targetValue;
    return value + d / std::fabs(d) * step;
}

float Helpers::RoundTo2DP(float num) {
    // The product stays single precision, so ties are judged on the float the game sees.
    float scaled = num * 100.0f;
    return std::nearbyint(scaled) / 100.0f;
}

Vec2 Helpers::PixelPerfect(Vec2 target) {
    return {RoundTo2DP(target.x), RoundTo2DP(target.y)};
}

Vec2 Helpers::RotateVector(Vec2 v, float angle) {
    float r = angle * 0.017453292f, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

float Helpers::DistanceFromPointToPlane(Vec2 point, Vec2 p1, Vec2 p2) {
    float len = (p2 - p1).Magnitude();
    // Two equal points make no line; the distance to that point is the only sound answer.
    if (len == 0) return Vec2::Distance(point, p1);
    return std::fabs((p1.y - point.y) * (p2.x - p1.x) - (p1.x - point.x) * (p2.y - p1.y)) / len;
}

float Helpers::PointToSegment(Vec2 point, Vec2 p1, Vec2 p2) {
    if (p1 == p2) return Vec2::Distance(point, p1);
    Vec2 seg = p2 - p1;
    float t = Vec2::Dot(point - p1, seg) / seg.SqrMagnitude();
    if (t < 0) return Vec2::Distance(point, p1);
    if (t > 1) return Vec2::Distance(point, p2);
    return Vec2::Distance(point, p1 + seg * t);
}

float Helpers::DistanceFromPointToRect(Vec2 point, eng::Rect2 r) {
    return std::min({std::fabs(point.x - r.xMin()), std::fabs(point.x - r.xMax()),
                     std::fabs(point.y - r.yMin()), std::fabs(point.y - r.yMax())});
}

bool Helpers::Intersects2DBounds(Bounds a, Bounds b) {
    a.center.z = 0;
    b.center.z = 0;
    Vec3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
           amin.z <= bmax.z && amax.z >= bmin.z;
}

Vec2 Helpers::GetCollisionAngle(const eng::Collider* from, const eng::Collider* to) {
    if (!from || !to) return {};
    return from->bounds().center() - to->bounds().center();
}

Vec3i Helpers::V3Int(Vec3 v) {
    return {eng::FloorToInt(v.x), eng::FloorToInt(v.y), eng::FloorToInt(v.z)};
}
Vec3i Helpers::V3Int(Vec2i v) {
    return {v.x, v.y, 0};
}
Vec3 Helpers::V3(Vec3i v) {
    return {float(v.x), float(v.y), float(v.z)};
}
Vec3 Helpers::V3(Vec2i v) {
    return {float(v.x), float(v.y), 0};
}
Vec2i Helpers::V2Int(Vec3i v) {
    return {v.x, v.y};
}
Vec2i Helpers::V2Int(Vec3 v) {
    return {int(v.x), int(v.y)};
}

eng::Object* Helpers::GetChildComponent(eng::Object* object, std::string_view name) {
    if (!object) return nullptr;
    if (object->name == name) return object;
    for (eng::Object* child : object->children())
        if (eng::Object* found = GetChildComponent(child, name)) return found;
    return nullptr;
}

std::shared_ptr<eng::Texture> Helpers::GetTextureFromSprite(const eng::Sprite& sprite, bool flip) {
    if (!sprite.valid()) {
        eng::LogErrorF("Sprite '{}' has no pixels to copy into a texture", sprite.name);
        return nullptr;
    }
    const eng::PixelRect& r = sprite.rect;
    auto out = eng::Texture::Create(r.width, r.height);
    const eng::Image& src = sprite.texture->image();
    eng::Image& dst = out->image();
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            dst.Set(x, y, src.Get(r.x + (flip ? r.width - 1 - x : x), r.y + y));
    out->name = sprite.name;
    return out;
}

std::shared_ptr<eng::Texture> Helpers::GetTextureFromSprite(const eng::Sprite& sprite) {
    return GetTextureFromSprite(sprite, eng::FilterMode::Point);
}

std::shared_ptr<eng::Texture> Helpers::GetTextureFromSprite(const eng::Sprite& sprite,
                                                            eng::FilterMode filterMode) {
    auto t = GetTextureFromSprite(sprite, false);
    if (t) t->filter = filterMode;
    return t;
}

std::string Helpers::CountNonHTMLString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (char c : text) {
        if (inTag) {
            if (c == '>') inTag = false;
        } else if (c == '<') {
            inTag = true;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace Lyren
