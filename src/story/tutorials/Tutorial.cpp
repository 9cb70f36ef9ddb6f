#include "story/tutorials/Tutorial.h"

#include "archer/Archer.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "generation/demo/Automation.h"
#include "story/SequencePlayer.h"

namespace Lyren {

void Tutorial::Start() {
    if (background) {
        backgroundColor = background->color;
        backgroundColor.a = 1;
    }
    if (automation)
        automation->automationFinished.AddListener(this, [this] { FadeOutBackground(); });
    bgAnimation.SetParams(0, 1, 0.5f, SimpleAnimation::Curve::Linear, false, true, 0);
    Shade(0);
    if (playOnStart) StartTutorial();
}

void Tutorial::OnDestroy() {
    if (automation) automation->automationFinished.RemoveListener(this);
}

void Tutorial::StartTutorial() {
    FadeInBackground();
    if (player && sequence) player->BeginSequence(sequence, object, false);
}

void Tutorial::HitTutorialButton() {
    GameEngine* hub = GameEngine::e;
    if (hub && hub->isInMenu()) return;
    Archer* archer = hub ? hub->archer : nullptr;
    if (archer && (archer->paused() || archer->isInFlight())) return;
    StartTutorial();
}

void Tutorial::ShowAutomation() {
    if (automation) automation->TestJump();
}

void Tutorial::FadeInBackground() {
    bgAnimation.Animate(bgAnimation.value, 1, bgAnimation.duration, true,
                        SimpleAnimation::Curve::Linear);
}

void Tutorial::FadeOutBackground() {
    bgAnimation.Animate(bgAnimation.value, 0, bgAnimation.duration, true,
                        SimpleAnimation::Curve::Linear);
}

void Tutorial::Shade(float v) {
    if (clone) clone->color = eng::Rgba(1, 1, 1, v);
    if (background) {
        eng::Rgba c = backgroundColor;
        c.a = 0.8f * v;
        background->color = c;
    }
}

void Tutorial::Update() {
    if (!bgAnimation.animating) return;
    bgAnimation.Update();
    Shade(bgAnimation.value);
}

bool Tutorial::OnMessage(std::string_view method, const std::any&) {
    if (method == "ShowAutomation") {
        ShowAutomation();
        return true;
    }
    if (method == "StartTutorial") {
        StartTutorial();
        return true;
    }
    if (method == "HitTutorialButton") {
        HitTutorialButton();
        return true;
    }
    return false;
}

}  // namespace Lyren
