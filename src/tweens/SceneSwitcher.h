// Scene transitions: the outgoing wipe covers the picture, FinishedOut fires, the hub loads the
// next scene and the incoming wipe of the same direction uncovers it, then FinishedIn fires.
// Upward wipes leave the title scene, downward ones every other. The outgoing wipe runs on the
// unscaled clock, so it ends even while a menu has frozen game time; the incoming one runs on
// the scaled clock of the new scene.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/audio/AudioClip.h"

namespace eng {
class Animator;
class Engine;
class Object;
}  // namespace eng

namespace Lyren {

class SceneSwitcher : public eng::Component {
  public:
    using SwitchEvent = eng::Event<>;

    static constexpr const char* kOutAscend = "Wipe Out Ascend";
    static constexpr const char* kOutDescend = "Wipe Out Descend";
    static constexpr const char* kInAscend = "Wipe In Ascend";
    static constexpr const char* kInDescend = "Wipe In Descend";

    // Plays the wipe states; without one (or without the state) a wipe ends on the next frame,
    // so scene changes still happen.
    eng::Animator* animator = nullptr;
    SwitchEvent FinishedIn;
    SwitchEvent FinishedOut;
    // The wipe's sounds; the application hub plays them through its sources.
    eng::Event<const eng::ClipPtr&> soundRequested;
    std::string lastState;  // name of the wipe state played last

    virtual void OutAscend();
    virtual void OutDescend();
    void InAscend();
    void InDescend();
    // Moves the switcher's object to the main camera.
    void Prepare();

    bool ascending() const { return ascendDescend; }
    // A wipe has started and its end has not been reported yet.
    bool isWiping() const { return waiting_ != Waiting::None; }

    // Called when the wipe's clip reaches its end (ParallaxWipe) or the wipe could not play.
    void RaiseFinishedIn();
    void RaiseFinishedOut();
    // Called by the application hub for its own switcher, the one that plays the incoming wipe
    // after every scene load; a switcher that arrives with a later scene leaves that to it.
    void ListenForSceneLoads();

    void LateUpdate() override;
    void OnDestroy() override;

  protected:
    enum class Waiting { None, In, Out };
    void PlayWipe(const char* state, Waiting end);
    void OnSceneLoaded();

    bool ascendDescend = false;
    Waiting waiting_ = Waiting::None;
    bool outgoing_ = false;    // an outgoing wipe started since the last incoming one
    bool unplayable_ = false;  // the wipe couldn't play: end it at the next LateUpdate
    bool listening_ = false;   // subscribed to scene loads (only the hub's switcher is)
};

// The application hub's switcher: a child of `hubObject` (so it survives scene loads with the
// hub) carrying the wipe of assets/wipes/wipe.json on a canvas in front of every other canvas.
// Missing or malformed wipe assets are logged; the switcher then changes scenes without a wipe.
SceneSwitcher* BuildSceneSwitcher(eng::Engine& e, eng::Object* hubObject);

}  // namespace Lyren
