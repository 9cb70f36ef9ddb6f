// The shared maths of the game: the ballistic solver and trajectory sampler, mapping and stepping
// of values, the pixel grid, point-to-line distances, vector rotation, vector conversions, pixel
// copies of sprites and stripping of markup tags. Stateless; only the samplers, the texture and
// text functions allocate (their result).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace eng {
class Object;
class Collider;
struct Sprite;
}  // namespace eng

namespace Lyren {

// An axis-aligned box: a centre and the extents from the centre to each face.
struct Bounds {
    eng::Vec3 center;
    eng::Vec3 extents;
    eng::Vec3 min() const { return center - extents; }
    eng::Vec3 max() const { return center + extents; }
};

// The points of the unbounced arc one at a time, as DetermineTrajectoryPoints lists them, for a
// caller that may stop long before the last: the same values, with nothing allocated.
class ArcSampler {
  public:
    ArcSampler(eng::Vec2 start, eng::Vec2 velocity, float timeStep);
    // The same under a gravity of `gravity` (a magnitude) instead of the physics' own: for a
    // caller that sampled many arcs and read it once.
    ArcSampler(eng::Vec2 start, eng::Vec2 velocity, float timeStep, float gravity);
    // The point of the current sample; the first is the start.
    eng::Vec2 point() const { return point_; }
    // On to the next sample.
    void Advance() {
        t_ += step_;
        point_ = {x0_ + speed_ * t_ * c_, y0_ + speed_ * t_ * s_ - 0.5f * g_ * t_ * t_};
    }

  private:
    float x0_, y0_, speed_, c_, s_, g_, step_, t_ = 0;
    eng::Vec2 point_;
};

class Helpers {
  public:
    enum class Direction { up = 0, down = 1, left = 2, right = 3 };

    // Ballistics. `gravity` is a positive magnitude; returns the number of firing solutions.
    static int SolveBallisticArc(eng::Vec3 proj_pos, float speed, eng::Vec3 target, float gravity,
                                 eng::Vec3& s0, eng::Vec3& s1);
    static float ballistic_range(float speed, float gravity, float initial_height);
    // Points of the unbounced arc, every `timeStep` seconds, under the physics gravity.
    static std::vector<eng::Vec2> DetermineTrajectoryPoints(eng::Vec3 pStartPosition,
                                                            eng::Vec3 pVelocity, int pointCount,
                                                            float timeStep);
    static std::vector<eng::Vec2> DetermineTrajectoryVelocities(
        const std::vector<eng::Vec2>& points, float step);

    // Values and easing.
    static float Map(float value, float min1, float max1, float min2, float max2);
    static int Mod(int a, int b);
    static float EaseDecel(float v, float tv, float func, float tolerance = 0.01f);
    static float Step(float value, float targetValue, float step, int frequency,
                      bool useFixed = true);
    static float RoundTo2DP(float num);
    static eng::Vec2 PixelPerfect(eng::Vec2 target);

    // Geometry.
    static eng::Vec2 RotateVector(eng::Vec2 v, float angle);
    static float DistanceFromPointToPlane(eng::Vec2 point, eng::Vec2 p1, eng::Vec2 p2);
    static float PointToSegment(eng::Vec2 point, eng::Vec2 p1, eng::Vec2 p2);
    static float DistanceFromPointToRect(eng::Vec2 point, eng::Rect2 r);
    static bool Intersects2DBounds(Bounds a, Bounds b);
    static eng::Vec2 GetCollisionAngle(const eng::Collider* from, const eng::Collider* to);

    // Conversions.
    static eng::Vec3i V3Int(eng::Vec3 v);
    static eng::Vec3i V3Int(eng::Vec2i v);
    static eng::Vec3 V3(eng::Vec3i v);
    static eng::Vec3 V3(eng::Vec2i v);
    static eng::Vec2i V2Int(eng::Vec3i v);
    static eng::Vec2i V2Int(eng::Vec3 v);

    // Objects, textures, text.
    static eng::Object* GetChildComponent(eng::Object* object, std::string_view name);
    // A new texture holding a copy of the sprite's rectangle (null, logged, for a sprite without
    // valid pixels).
    static std::shared_ptr<eng::Texture> GetTextureFromSprite(const eng::Sprite& sprite, bool flip);
    static std::shared_ptr<eng::Texture> GetTextureFromSprite(const eng::Sprite& sprite);
    static std::shared_ptr<eng::Texture> GetTextureFromSprite(const eng::Sprite& sprite,
                                                              eng::FilterMode filterMode);
    // Row-major pixels, `width` per row. A buffer smaller than width × height is refused (logged,
    // empty result) rather than read past its end.
    template <class Pixel>
    static std::vector<Pixel> FlipTextureDataHorizontal(const std::vector<Pixel>& input, int width,
                                                        int height, bool vertical, bool horizontal);
    static std::string CountNonHTMLString(std::string_view text);
};

template <class Pixel>
std::vector<Pixel> Helpers::FlipTextureDataHorizontal(const std::vector<Pixel>& input, int width,
                                                      int height, bool vertical, bool horizontal) {
    if (width < 0 || height < 0 || input.size() < size_t(width) * size_t(height)) {
        eng::LogErrorF("Can't flip {} pixels as a {} x {} picture", input.size(), width, height);
        return {};
    }
    std::vector<Pixel> out(size_t(width) * size_t(height));
    for (int b = 0; b < height; ++b)
        for (int i = 0; i < width; ++i) {
            int si = horizontal ? width - 1 - i : i;
            int sb = vertical ? height - 1 - b : b;
            out[size_t(b) * width + i] = input[size_t(sb) * width + si];
        }
    return out;
}

}  // namespace Lyren
