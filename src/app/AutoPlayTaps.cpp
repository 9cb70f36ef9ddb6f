// Self-play meets what comes up on the way with taps, where a player would tap.
#include <optional>

#include "app/AutoPlay.h"
#include "engine/AdCard.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITree.h"
#include "frame/hub/GameEngine.h"
#include "items/Notification.h"
#include "items/ShopMenu.h"
#include "story/SequencePlayer.h"
#include "story/text/TextEngine.h"
#include "story/tutorials/RavenTutorial.h"

namespace Lyren {

namespace {

// The first enabled button at or under `o` (depth first), optionally by its object's name.
eng::Button* ButtonUnder(eng::Object* o, const char* name = nullptr) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    if (auto* b = o->GetComponent<eng::Button>();
        b && b->isActiveAndEnabled() && (!name || o->name == name))
        return b;
    for (eng::Object* child : o->children())
        if (eng::Button* b = ButtonUnder(child, name)) return b;
    return nullptr;
}

bool IsUnder(const eng::Object* o, const eng::Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Where a tap reaches `button` (pointer pixels, y up): the middle of its rectangle, when nothing
// is drawn over it there and it takes taps.
std::optional<eng::Vec2> TapPointOf(eng::Engine& e, const eng::Button* button) {
    if (!button || !button->IsInteractable()) return std::nullopt;
    const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
    for (const eng::UINode& n :
         eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())})) {
        if (n.object != button->object) continue;
        if (n.alpha <= 0 || !n.interactable || !n.blocksRaycasts) return std::nullopt;
        eng::Rect2 r = n.pictureRect();
        eng::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        if (!IsUnder(e.GetModule<eng::UIModule>().RaycastAt(centre), n.object)) return std::nullopt;
        return centre;
    }
    return std::nullopt;
}
}  // namespace

// Whatever holds the climb up and asks for a tap, met after a moment of reading, as a player
// meets it; true while one is up.
bool AutoPlayer::MeetPopUps() {
    GameEngine* hub = GameEngine::e;
    std::optional<eng::Vec2> at;
    bool up = false;
    auto consider = [&](std::optional<eng::Vec2> p) {
        up = true;
        if (!at) at = p;
    };
    for (eng::AdCard* card : e_.FindComponents<eng::AdCard>())
        if (card->remaining() <= 0) consider(TapPointOf(e_, card->button()));
    if (!up && hub->notification && hub->notification->isOpen())
        consider(TapPointOf(e_, ButtonUnder(hub->notification->canvas)));
    if (!up)
        for (RavenTutorial* r : e_.FindComponents<RavenTutorial>())
            if (r->pointing && r->tapArea) {
                eng::Vec3 p = r->tapArea->position();
                consider(ToPointer({p.x, p.y}));
            }
    if (!up)
        for (SequencePlayer* player : e_.FindComponents<SequencePlayer>()) {
            TextEngine* box = player->playing() ? player->textEngine : nullptr;
            if (box && box->myEvent && !box->fadingOut() && box->canvas && box->canvas->enabled())
                consider(TapPointOf(e_, ButtonUnder(box->object)));
        }
    if (!up)
        for (ShopMenu* shop : e_.FindComponents<ShopMenu>())
            if (shop->isOpen()) consider(TapPointOf(e_, ButtonUnder(shop->object, "Close")));
    if (!up) return false;
    // Up but not yet tappable (still coming in): wait for it.
    if (++popUpFrames_ >= tuning_.readFrames && at) Tap(*at);
    return true;
}

// The victory panel's button onward, taken once the panel has been read; true while it is up.
bool AutoPlayer::TakeTheWayOnward() {
    for (eng::Button* b : e_.FindComponents<eng::Button>()) {
        if (!b->isActiveAndEnabled() || b->object->name != "Leave") continue;
        std::optional<eng::Vec2> at = TapPointOf(e_, b);
        if (!at) continue;
        if (++popUpFrames_ >= tuning_.readFrames) {
            Tap(*at);
            popUpFrames_ = 0;
        }
        return true;
    }
    return false;
}

}  // namespace Lyren
