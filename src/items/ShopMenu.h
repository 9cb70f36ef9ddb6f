// The merchant's shop. The merchant talks through the shop's own dialogue box; the wares stand on
// a snapping strip, one button each with its picture and price in trinkets. A tap on a ware
// brings it to the middle, a tap on the ware in the middle asks for confirmation, and one more
// buys it. The story is not sold for trinkets: it is the rewarded advertisement, which pays one
// trinket when watched to its end. While the wares are open the shop is a menu of the scene hub,
// so game time stands still; closing it after something was given shows an interstitial.
//
// The merchant opens it: OpenText() on a tap, then its conversation's message events
// "OpenMenu", "GiveFeather" and "CloseMenu" (answered here by name, see OnMessage).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "items/ShopTexts.h"

namespace eng {
class Object;
class TextLabel;
}  // namespace eng

namespace Lyren {

class Ads;
class Carousel;
class ShopItemButton;
class TextEngine;
struct ShopItem;

class ShopMenu : public eng::Component {
  public:
    enum class ShopState { Browse = 0, CheckOut = 1 };

    Carousel* carousel = nullptr;  // one object per ware; its index is the ware in the middle
    // The shop's layers, and the in-game interface it hides while it is up.
    eng::Object* baseCanvas = nullptr;
    eng::Object* menuCanvas = nullptr;
    eng::Object* contentCanvas = nullptr;
    eng::Object* gameUI = nullptr;
    eng::Object* arrowCanvas = nullptr;
    TextEngine* textEngine = nullptr;    // the merchant's dialogue box
    eng::TextLabel* trinkets = nullptr;  // the trinket counter
    ShopState browse = ShopState::Browse;
    ShopState checkout = ShopState::CheckOut;
    ShopState myState = ShopState::Browse;
    const ShopItem* feather = nullptr;
    const ShopItem* rewardVideo = nullptr;  // the merchant's story
    const ShopItem* trinket = nullptr;      // the currency
    ShopItemButton* checkoutItemButton = nullptr;
    std::vector<ShopItemButton*> shopButtons;  // one per carousel object, in carousel order
    // Something other than the story or a trinket was given since the wares were opened.
    bool boughtSomething = false;

    ShopTexts texts;
    eng::ClipPtr a_open, a_buy, a_refuse, a_select;
    // Wares further than wareFadeFrom from the middle (world units along the strip) fade out and
    // are gone at wareFadeTo: the strip runs on past the panel's edges.
    float wareFadeFrom = 1e9f, wareFadeTo = 2e9f;

    // The base layer and the trinket counter, with the in-game interface hidden.
    void OpenText();
    void OpenMenu();
    void CloseMenu();
    // Opens the wares and gives one feather for nothing.
    void GiveFeather();

    // A tap on a ware.
    void SelectItem(ShopItemButton* button);
    void SetState(ShopState state) { SetState(state, false); }
    void SetState(ShopState newState, bool overRide);
    void BuyItem(const ShopItem& item);
    void GiveItem(const ShopItem& item);
    // The story was watched to its end.
    void GiveTrinket();
    bool CanAfford(const ShopItem& item) const;
    bool IsSoldOut(const ShopItem& item) const;
    // The strip scrolled to `index`.
    void UpdateText(int index);
    void SetTrinketCounter();
    void FocusButton(ShopItemButton* button);
    void SetButtonsToBrowse();
    void RewardFailedToLoad();
    void RewardFailedToPlay();
    // The notification of a purchase, or of the free feather, was closed.
    void PurchaseCompleteThanks();
    void FinishGivingFeather();

    bool isOpen() const;  // the wares are up
    // The index of `button`'s object among the strip's objects; -1 when it isn't on the strip.
    int IndexOf(const ShopItemButton* button) const;
    // The ware in the middle of the strip, or null.
    const ShopItem* centredItem() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void Type(const std::string& s);
    // Shows `s` whole at once, without typing.
    void Put(const std::string& s);
    void Play(const eng::ClipPtr& clip);
    void ListenForNotification(const void* key, void (ShopMenu::*handler)());
    void StopListeningForNotification(const void* key);
    void FadeDistantWares();
    void DebugKeys();

    Ads* ads_ = nullptr;
    bool started_ = false;
    // Owners of the two one-time listeners on the notification panel, so each comes off alone.
    char thanksKey_ = 0, featherKey_ = 0;
};

}  // namespace Lyren
