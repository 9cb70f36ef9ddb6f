// The guided jump: the scene darkens, a short sequence explains the pull-and-release, and on the
// sequence's request the jump demonstration shows one; the backdrop lifts once the demonstrated
// jump is released. The tutorial button calls it up again whenever the archer stands ready.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class SpriteRenderer;
}

namespace Lyren {

class Automation;
class EventSequence;
class SequencePlayer;
class TextEngine;

class Tutorial : public eng::Component {
  public:
    TextEngine* textEngine = nullptr;
    Automation* automation = nullptr;
    SequencePlayer* player = nullptr;
    std::shared_ptr<const EventSequence> sequence;
    eng::Object* tutorialUICanvas = nullptr;
    eng::SpriteRenderer* tutorialSprite = nullptr;
    eng::SpriteRenderer* background = nullptr;
    eng::SpriteRenderer* clone = nullptr;
    eng::Rgba backgroundColor;
    SimpleAnimation bgAnimation;
    bool playOnStart = false;

    void StartTutorial();
    void HitTutorialButton();
    void ShowAutomation();
    void FadeInBackground();
    void FadeOutBackground();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Shade(float v);
};

}  // namespace Lyren
