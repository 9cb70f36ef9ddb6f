#include "story/text/ContinueArrow.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/ui/UIImage.h"

namespace Lyren {

void ContinueArrow::Awake() {
    if (!animator) animator = object->GetComponent<eng::Animator>();
    if (!image) image = object->GetComponent<eng::UIImage>();
    if (!animator) {
        eng::LogErrorF("Continue arrow '{}' has no animator; it will never show", object->name);
        return;
    }
    animator->BindFloat(kFrameProperty, [this](float f) { ShowFrame(f); });
}

void ContinueArrow::Show() {
    if (animator) animator->SetBool("Show", true);
}

void ContinueArrow::Hide() {
    if (animator) animator->SetBool("Show", false);
}

void ContinueArrow::ShowFrame(float f) {
    if (!image || frames.empty() || !std::isfinite(f) || std::fabs(f) > 1e6f) return;
    // The clip's keys are whole frame numbers with eased spans between; flooring turns them into
    // steps, and wrapping lets one clip count on through a cycle.
    long n = long(frames.size());
    long i = long(std::floor(f)) % n;
    if (i < 0) i += n;
    image->sprite = frames[size_t(i)];
}

bool ContinueArrow::OnMessage(std::string_view method, const std::any&) {
    if (method == "Show")
        Show();
    else if (method == "Hide")
        Hide();
    else
        return false;
    return true;
}

}  // namespace Lyren
