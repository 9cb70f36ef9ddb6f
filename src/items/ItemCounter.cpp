/*
 * Shows a gained item's picture and count and fades them together. The application hub's
 * itemCollected event leads to CollectItem, which sets the contents and starts the animation;
 * Update then feeds the animation's value to Show as the opacity until it ends.
 */
#include "items/ItemCounter.h"

#include <string>

#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "items/records/ShopItem.h"

namespace Lyren {

void ItemCounter::Start() {
    if (background) {
        backgroundColour = background->color;
        // The layout's opacity is dropped here, since Show works it out anew from the animation's
        // value.
        backgroundColour.a = 1;
    }
    if (GameSystem::system) {
        GameSystem::system->itemCollected.AddListener(
            this, [this](const ShopItem& item) { CollectItem(item); });
        listening_ = true;
    }
    anim = SimpleAnimation(0, 1, kSeconds, flashCurve, false, true, 0);
    // Hidden until the first item arrives.
    Show(0);
}

void ItemCounter::OnDestroy() {
    if (listening_ && GameSystem::system) GameSystem::system->itemCollected.RemoveListener(this);
    listening_ = false;
}

void ItemCounter::CollectItem(const ShopItem& item) {
    if (itemImage) itemImage->sprite = item.sprite;
    const int held =
        GameSystem::system ? GameSystem::system->saveData.inventory.Count(item.GUID) : 0;
    if (itemText) itemText->text = std::to_string(held);
    anim.Animate(0, 1, true);
    if (auto it = countClips.find(item.name); it != countClips.end() && GameSystem::system)
        GameSystem::system->PlayClip(it->second);
}

void ItemCounter::Update() {
    if (!anim.animating) return;
    anim.Update();
    Show(anim.value);
}

void ItemCounter::Show(float value) {
    const eng::Rgba white{1, 1, 1, value};
    if (itemText) itemText->color = white;
    if (itemImage) itemImage->color = white;
    // The background stays fainter than the text: at value 0.5 its opacity is 1 * 0.75 * 0.5 =
    // 0.375.
    if (background)
        background->color = {backgroundColour.r, backgroundColour.g, backgroundColour.b,
                             backgroundColour.a * 0.75f * value};
}

}  // namespace Lyren
