/*
 * Sets the picture's opacity every frame from the distance to the archer, and passes requests to
 * show, hide or shake on to the animator's parameters. Requests arrive as direct calls, as flags
 * read in Update, or as messages by name, and all end in the same three methods. Without an
 * animator they do nothing, while the fade still works.
 */
#include "story/text/SpeechBubble.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace Lyren {

void SpeechBubble::Awake() {
    if (!animator) animator = object->GetComponent<eng::Animator>();
    if (!animator) eng::LogErrorF("Speech bubble '{}' has no animator", object->name);
}

void SpeechBubble::Start() {
    if (forceShow) Show();
}

void SpeechBubble::Update() {
    if (renderer) {
        eng::Rgba c = eng::Rgba::white();
        if (!forceShow) {
            // Looked up each frame rather than kept: the archer may be replaced with the scene.
            const eng::Object* a = archer ? archer : engine().FindWithTag("Player");
            // At 0.75 units this gives 2 * (1 - 0.75) = 0.5; beyond one unit it is negative.
            c.a = a ? OpacityAt(eng::Vec2::Distance(eng::Vec2(object->position()),
                                                    eng::Vec2(a->position())))
                    : 0;
        }
        renderer->color = c;
    }
    // Each flag is cleared once acted on, so setting it gives one request, not one a frame.
    if (shakeTrigger) {
        Shake();
        shakeTrigger = false;
    }
    if (showBool) {
        Show();
        showBool = false;
    }
}

void SpeechBubble::Show() {
    if (animator) animator->SetBool("Showing", true);
}

void SpeechBubble::Hide() {
    if (animator) animator->SetBool("Showing", false);
}

void SpeechBubble::Shake() {
    if (animator) animator->SetTrigger("Shake");
}

bool SpeechBubble::OnMessage(std::string_view method, const std::any&) {
    if (method == "Show")
        Show();
    else if (method == "Hide")
        Hide();
    else if (method == "Shake")
        Shake();
    else
        return false;
    return true;
}

}  // namespace Lyren
