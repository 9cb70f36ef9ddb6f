/*
 * Shows one announcement at a time on a shared panel and keeps the others in a first-in, first-out
 * queue. A request either fills the panel through Show or joins the queue. A click only sets a
 * flag on the animator; Finish, which can be called by name through OnMessage, shows the next
 * entry or closes the panel.
 */
#include "items/Notification.h"

#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {

void Notification::Start() {
    // A notification may have been played before Start runs, and hiding the canvas then would
    // blank an open panel.
    if (!open_ && canvas) canvas->SetActive(false);
}

void Notification::PlayNotification(const std::string& notification, const std::string& altText,
                                    eng::SpritePtr sprite, bool deer) {
    Pending p{notification, altText, std::move(sprite), deer};
    // Replacing the one on show would lose it before the player has read it.
    if (open_) {
        queue_.push_back(std::move(p));
        return;
    }
    Show(p);
}

void Notification::Show(const Pending& p) {
    open_ = true;
    if (canvas) canvas->SetActive(true);
    if (animator) animator->SetEnabled(true);
    // The click that ended the previous entry left this true, so it is cleared for each new one.
    if (animator) animator->SetBool("clicked", false);
    if (headerText) headerText->text = p.header;
    if (sublineText) sublineText->text = p.subline;
    if (image) image->sprite = p.sprite;
    if (p.deer) {
        if (animator) animator->Play("deerIntro");
        if (image) {
            image->color = p.colour;
            image->material = deerMaterial;
        }
    } else {
        if (animator) animator->Play("intro");
        if (image) {
            image->color = eng::Rgba::white();
            image->material = defaultMaterial;
        }
    }
    if (GameEngine::e) GameEngine::e->AddMenu(object);
}

void Notification::SetupDeerNotification(eng::Rgba col) {
    // With one entry showing and another queued, the colour is stored with the queued one, and
    // Show applies it only if that entry is a deer one.
    if (!queue_.empty())
        queue_.back().colour = col;
    else if (image)
        image->color = col;
}

void Notification::OnClick() {
    if (animator) animator->SetBool("clicked", true);
}

void Notification::Finish() {
    if (!queue_.empty()) {
        // Moved out before the pop, because Show takes a reference and pop_front destroys the
        // element.
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        Show(next);
        return;
    }
    open_ = false;
    if (canvas) canvas->SetActive(false);
    if (animator) animator->SetEnabled(false);
    notificationComplete.Invoke();
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
}

bool Notification::OnMessage(std::string_view method, const std::any&) {
    if (method == "Finish")
        Finish();
    else if (method == "OnClick")
        OnClick();
    else
        return false;
    return true;
}

}  // namespace Lyren
