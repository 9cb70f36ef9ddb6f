// A rigid body that runs at its own time scale, can be paused and resumed without losing its
// motion, and falls under gravity applied here rather than by the physics engine.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace eng {
class Rigidbody2D;
}

namespace Lyren {

class CustomTimeBody : public eng::Component {
  public:
    static eng::Event<> pauseTime;   // pauses every pauseable body
    static eng::Event<> resumeTime;  // resumes them

    eng::Rigidbody2D* body = nullptr;  // found on the object when not set
    bool first = true;
    float _time = 0;
    float oldScale = 0;
    float _scale = 1;
    float _uVelocityX = 0, _uVelocityY = 0;
    float _gravityScale = 1;
    bool pauseable = true;
    bool _paused = false;

    float time() const { return _time; }
    void time(float t) { _time = t; }
    float scale() const { return _scale; }
    void scale(float v);
    float uVelocityX() const { return _uVelocityX; }
    void uVelocityX(float v) { _uVelocityX = v; }
    float uVelocityY() const { return _uVelocityY; }
    void uVelocityY(float v) { _uVelocityY = v; }
    float gravityScale() const { return _gravityScale; }
    void gravityScale(float g) { _gravityScale = g; }
    bool paused() const { return _paused; }
    void paused(bool p) { _paused = p; }

    eng::Vec3 velocity() const;
    void velocity(eng::Vec3 v);

    void Pause();
    void Resume();
    void AddForce(eng::Vec3 force);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace Lyren
