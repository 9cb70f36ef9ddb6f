/*
 * Fills a ware's button from its item record and turns animator values into its look. Focus,
 * Background and Default only set an integer on the animator; the face and label colour change
 * when the animator calls back through the two floats bound in Awake. A click goes to the
 * ShopMenu, which decides what it means and calls the focus methods in return.
 */
#include "items/ShopItemButton.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "items/ShopMenu.h"
#include "items/records/ShopItem.h"
#include "story/text/TTags.h"

namespace Lyren {

namespace {
const ShopTexts& TextsOf(const ShopMenu* menu) {
    // Gives the function something to refer to when there is no menu, so the confirmations are
    // built from empty texts.
    static const ShopTexts none;
    return menu ? menu->texts : none;
}
}  // namespace

std::string ShopItemButton::confirmation() const {
    const ShopTexts& t = TextsOf(menu);
    return TTags::normalColour + t.buyBefore + TTags::itemColour() + (item ? item->name : "") +
           TTags::normalColour + t.buyAfter;
}

std::string ShopItemRewardButton::confirmation() const {
    const ShopTexts& t = TextsOf(menu);
    return t.storyBefore + TTags::itemColour() + t.storyAfter;
}

void ShopItemButton::Awake() {
    if (!animator) animator = object->GetComponent<eng::Animator>();
    if (animator) {
        animator->BindFloat(kFaceProperty, [this](float f) { ShowFace(f); });
        animator->BindFloat(kHighlightProperty, [this](float h) { ShowHighlight(h); });
    }
}

void ShopItemButton::Start() {
    StartUp();
}

void ShopItemButton::StartUp() {
    if (image && item) image->sprite = item->sprite;
    if (text && item) text->text = std::to_string(item->value);
    SetFocus(0);
}

void ShopItemRewardButton::StartUp() {
    // The base writes the item's value into the label, so the replacement text has to come after
    // it.
    ShopItemButton::StartUp();
    if (text && menu) text->text = menu->texts.watchAd;
}

void ShopItemButton::OnClick() {
    if (menu) menu->SelectItem(this);
}

void ShopItemButton::Focus() {
    SetFocus(1);
}

void ShopItemButton::Background() {
    SetFocus(-1);
}

void ShopItemButton::Default() {
    SetFocus(0);
}

void ShopItemButton::SetFocus(int focus) {
    if (animator) animator->SetInteger("Focus", focus);
}

void ShopItemButton::ShowFace(float f) {
    // Clamping can't repair a NaN, and rounding one gives no usable index, so such values leave
    // the face as it is.
    if (!face || !std::isfinite(f)) return;
    // Rounds to the nearest look, then clamps: 1.4 gives 1, while 2.6 rounds to 3 and is held at
    // 2.
    size_t i = size_t(std::clamp(std::lround(f), 0L, long(faces.size()) - 1));
    face->sprite = faces[i];
    // A look whose picture is missing is a plain block of its colour.
    face->color = faces[i] ? eng::Rgba::white() : faceColours[i];
}

void ShopItemButton::ShowHighlight(float h) {
    if (!text || !std::isfinite(h)) return;
    text->color = eng::Rgba::Lerp(textColour, highlightColor, std::clamp(h, 0.f, 1.f));
}

bool ShopItemButton::OnMessage(std::string_view method, const std::any&) {
    if (method == "OnClick")
        OnClick();
    else if (method == "Focus")
        Focus();
    else if (method == "Background")
        Background();
    else if (method == "Default")
        Default();
    else
        return false;
    return true;
}

}  // namespace Lyren
