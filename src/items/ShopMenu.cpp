/*
 * Runs the shop as a two-state machine over a strip of wares. Taps reach SelectItem, which
 * scrolls, asks for confirmation or buys, and a scroll of the strip returns to browsing. Purchases
 * and gifts pass through GiveItem; the story instead starts an advertisement there and comes back
 * later as GiveTrinket. The inventory belongs to GameSystem's save data and the notification panel
 * to GameEngine, so both are looked up at each use and may be absent. Start builds shopButtons,
 * which the focus and description code depends on.
 */
#include "items/ShopMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Ads.h"
#include "items/Notification.h"
#include "items/ShopItemButton.h"
#include "items/records/ShopItem.h"
#include "menus/carousel/Carousel.h"
#include "story/text/TextEngine.h"

namespace Lyren {

namespace {

InventoryData* Held() {
    // Null while there is no GameSystem, so callers test the result before using it.
    return GameSystem::system ? &GameSystem::system->saveData.inventory : nullptr;
}

bool Same(const ShopItem& a, const ShopItem* b) {
    // Only the second argument may be null: an unassigned feather, trinket or story record matches
    // no item.
    return b && a.GUID == b->GUID;
}

void SetActive(eng::Object* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void ShopMenu::Start() {
    // Tells OnDestroy that the scroll listener was really added.
    started_ = true;
    if (carousel) {
        carousel->ScrolledToIndex.AddListener(this, [this](int i) { UpdateText(i); });
        shopButtons.clear();
        for (eng::Object* o : carousel->itemObjects) {
            ShopItemButton* b = o ? o->GetComponentInChildren<ShopItemButton>(true) : nullptr;
            if (!b) eng::LogErrorF("Shop: the ware '{}' has no button", o ? o->name : "(none)");
            // A missing button is stored as null rather than skipped, so that an index on the
            // strip stays valid in shopButtons.
            shopButtons.push_back(b);
        }
    } else {
        eng::LogError("Shop: no strip of wares; the shop sells nothing");
    }
    // Remembered so that OnDestroy detaches from the same object the listeners were added to.
    ads_ = GameSystem::system ? GameSystem::system->ads : nullptr;
    if (ads_) {
        ads_->rewardedFinished.AddListener(this, [this] { GiveTrinket(); });
        ads_->rewardFailedToLoad.AddListener(this, [this] { RewardFailedToLoad(); });
        ads_->rewardFailedToPlay.AddListener(this, [this] { RewardFailedToPlay(); });
    } else {
        eng::LogError("Shop: no advertising on the application hub; the story can't be told");
    }
}

void ShopMenu::OnDestroy() {
    if (started_ && carousel) carousel->ScrolledToIndex.RemoveListener(this);
    // The hub outlives the scene, but not the end of the program.
    if (ads_ && GameSystem::system && GameSystem::system->ads == ads_) {
        ads_->rewardedFinished.RemoveListener(this);
        ads_->rewardFailedToLoad.RemoveListener(this);
        ads_->rewardFailedToPlay.RemoveListener(this);
    }
    // The panel may still hold a one-time listener, which would call into this component after its
    // destruction.
    StopListeningForNotification(&thanksKey_);
    StopListeningForNotification(&featherKey_);
}

void ShopMenu::Update() {
    DebugKeys();
    if (contentCanvas && contentCanvas->activeInHierarchy()) FadeDistantWares();
}

void ShopMenu::DebugKeys() {
    const eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::Equals) && trinket) {
        if (InventoryData* inv = Held()) inv->AddItem(*trinket, 1);
        SetTrinketCounter();
    }
    // Opens the shop as the merchant does when tapped and its conversation opens the wares.
    if (in.GetKeyDown(eng::Key::F8) && !isOpen()) {
        GameEngine* hub = GameEngine::e;
        if (hub && hub->isInMenu()) return;
        OpenText();
        OpenMenu();
    }
}

bool ShopMenu::isOpen() const {
    return menuCanvas && menuCanvas->activeSelf();
}

int ShopMenu::IndexOf(const ShopItemButton* button) const {
    if (!carousel || !button) return -1;
    const auto& items = carousel->itemObjects;
    // The button may sit on the strip's object itself or anywhere below it, so both cases count as
    // a match.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && (button->object == items[i] || button->object->IsChildOf(items[i])))
            return int(i);
    return -1;
}

const ShopItem* ShopMenu::centredItem() const {
    if (!carousel) return nullptr;
    int i = carousel->intIndex();
    // Covers a strip index outside shopButtons, as before Start has filled it, and a ware that has
    // no button.
    if (i < 0 || size_t(i) >= shopButtons.size() || !shopButtons[size_t(i)]) return nullptr;
    return shopButtons[size_t(i)]->item;
}

void ShopMenu::OpenText() {
    SetActive(gameUI, false);
    SetActive(baseCanvas, true);
    SetTrinketCounter();
}

void ShopMenu::OpenMenu() {
    SetActive(menuCanvas, true);
    SetActive(arrowCanvas, false);
    SetActive(contentCanvas, true);
    // Counted afresh for each opening, since CloseMenu reads it to decide on the interstitial.
    boughtSomething = false;
    SetState(browse);
    if (GameEngine::e) GameEngine::e->AddMenu(object);
    if (const ShopItem* item = centredItem()) Type(item->formattedDescription());
    Play(a_open);
}

void ShopMenu::UpdateText(int) {
    // The strip can report a scroll while the wares are down, and the dialogue box must not be
    // overwritten then.
    if (!isOpen()) return;
    if (const ShopItem* item = centredItem()) Type(item->formattedDescription());
    // A pending confirmation belongs to the ware that was in the middle, so moving the strip drops
    // it.
    SetState(browse);
}

void ShopMenu::SelectItem(ShopItemButton* button) {
    if (!button || !button->item || !carousel) return;
    const int at = IndexOf(button);
    eng::LogInfoF("itemindex = {} and carousel index is {}", at, carousel->intIndex());
    if (at < 0) return;
    // A ware off the middle is only scrolled to. SetState finds the ware to confirm by the strip's
    // index, so the tapped one has to be there first.
    if (carousel->intIndex() != at) {
        carousel->GoToIndex(at);
        return;
    }
    const ShopItem& item = *button->item;
    // Both tests are needed: checkoutItemButton isn't cleared on leaving checkout, so by itself it
    // could still name a ware from an earlier, abandoned confirmation.
    if (myState == checkout && button == checkoutItemButton) {
        BuyItem(item);
        return;
    }
    // Tested before the price, so a player who also couldn't pay is told that the ware is sold
    // out.
    if (IsSoldOut(item)) {
        Type(texts.soldOut);
        SetState(browse);
        Play(a_refuse);
    } else if (CanAfford(item)) {
        SetState(checkout);
        checkoutItemButton = button;
    } else {
        Type(texts.cantAfford);
        SetState(browse);
        Play(a_refuse);
    }
}

bool ShopMenu::IsSoldOut(const ShopItem& item) const {
    const InventoryData* inv = Held();
    // The limit is three feathers: with 2 held another can be bought, with 3 it can't. Other items
    // don't sell out.
    return inv && Same(item, feather) && inv->Count(feather->GUID) > 2;
}

bool ShopMenu::CanAfford(const ShopItem& item) const {
    const InventoryData* inv = Held();
    // Holding exactly the price is enough: 5 trinkets pay for a ware of value 5. Without an
    // inventory or a trinket record nothing can be afforded.
    return inv && trinket && inv->Count(trinket->GUID) >= item.value;
}

void ShopMenu::SetState(ShopState newState, bool overRide) {
    // Asking for the current state again does nothing unless overRide is set, so the confirmation
    // isn't typed and its sound isn't played a second time.
    if (newState == myState && !overRide) return;
    if (newState == checkout) {
        // The ware comes from the strip's index, not from the caller. If there is no button at
        // that index, b is null: FocusButton then dims all the buttons and no confirmation is
        // typed.
        int i = carousel ? carousel->intIndex() : -1;
        ShopItemButton* b =
            i >= 0 && size_t(i) < shopButtons.size() ? shopButtons[size_t(i)] : nullptr;
        FocusButton(b);
        if (b) Type(b->confirmation());
        Play(a_select);
    } else {
        SetButtonsToBrowse();
    }
    myState = newState;
}

void ShopMenu::FocusButton(ShopItemButton* button) {
    for (ShopItemButton* b : shopButtons) {
        if (!b) continue;
        if (b == button)
            b->Focus();
        else
            b->Background();
    }
}

void ShopMenu::SetButtonsToBrowse() {
    for (ShopItemButton* b : shopButtons)
        if (b) b->Default();
}

void ShopMenu::BuyItem(const ShopItem& item) {
    // The balance isn't tested again here; SelectItem lets a ware into checkout only after
    // CanAfford has agreed.
    if (InventoryData* inv = Held(); inv && trinket) inv->RemoveItem(trinket->GUID, item.value);
    GiveItem(item);
    // Saved once, after the payment and the item, so that both changes go into the same save.
    GameSystem::Save();
    SetTrinketCounter();
    Type(" ");
    SetState(browse);
    // The thanks is typed when the notification panel next closes. After the story is chosen this
    // waits until the advertisement has run, because nothing has been collected yet.
    ListenForNotification(&thanksKey_, &ShopMenu::PurchaseCompleteThanks);
    Play(a_buy);
}

void ShopMenu::GiveItem(const ShopItem& item) {
    InventoryData* inv = Held();
    // The story itself never enters the inventory: this branch records the analytics event, starts
    // the advertisement and returns before CollectItem and AddItem.
    if (Same(item, rewardVideo)) {
        const int collected = inv && trinket ? inv->CountCollected(trinket->GUID) : 0;
        eng::Analytics::CustomEvent("Watched Rewarded", {{"trinkets", collected}});
        eng::LogInfoF("Analytics Watched Rewarded: sent (trinkets {})", collected);
        // The trinket comes with the end of the story (GiveTrinket), if it comes.
        if (ads_)
            ads_->WatchRewardedAd();
        else
            eng::LogError("Shop: the story was asked for, but there is no advertising");
        return;
    }
    if (Same(item, trinket)) {
        SetTrinketCounter();
        Put(texts.storyEnd);
    } else {
        // Set for the free feather as well as for purchases, so closing the shop after either one
        // leads to an interstitial.
        boughtSomething = true;
        Put("");
        eng::Analytics::CustomEvent("Bought Item", {{"item", item.name}});
        eng::LogInfoF("Analytics Bought Item: sent (item {})", item.name);
    }
    GameSystem::CollectItem(item, true);
    if (inv) inv->AddItem(item, 1);
}

void ShopMenu::GiveTrinket() {
    if (!trinket) return;
    GiveItem(*trinket);
    // GiveItem sets the counter before it adds the trinket, so this second call is what shows the
    // new count.
    SetTrinketCounter();
    // A reward is kept at once, as a purchase is.
    GameSystem::Save();
}

void ShopMenu::GiveFeather() {
    // Has to come before the gift: OpenMenu clears boughtSomething and types the middle ware's
    // description, which would undo the flag and the emptied text that GiveItem leaves.
    OpenMenu();
    // Attached before the item is given, so that the closing of its notification can't be missed.
    ListenForNotification(&featherKey_, &ShopMenu::FinishGivingFeather);
    if (feather) GiveItem(*feather);
    // A gift is kept at once, as a purchase is.
    GameSystem::Save();
}

void ShopMenu::FinishGivingFeather() {
    StopListeningForNotification(&featherKey_);
    // GiveItem emptied the dialogue box after OpenMenu had typed this description, so it is typed
    // again.
    if (const ShopItem* item = centredItem()) Type(item->formattedDescription());
}

void ShopMenu::PurchaseCompleteThanks() {
    Type(texts.thanks);
    StopListeningForNotification(&thanksKey_);
}

// Only while the wares are up: the advertising also reports the loads it makes ahead of time,
// and the dialogue box belongs to the merchant's conversation before the wares open.
void ShopMenu::RewardFailedToLoad() {
    if (isOpen()) Type(texts.storyFailedToLoad);
}

void ShopMenu::RewardFailedToPlay() {
    if (isOpen()) Type(texts.storyFailedToPlay);
}

void ShopMenu::CloseMenu() {
    if (GameEngine::e) GameEngine::e->RemoveMenu(object);
    // Puts the buttons back to their browsing look if the shop is closed in the middle of a
    // confirmation.
    SetState(browse);
    Put("");
    SetActive(baseCanvas, false);
    if (textEngine) textEngine->Hide();
    SetActive(menuCanvas, false);
    SetActive(contentCanvas, false);
    SetActive(gameUI, true);
    SetActive(arrowCanvas, true);
    // A thanks still waiting (a story skipped or refused by the advertising) would otherwise
    // come with some later notification, over the game.
    StopListeningForNotification(&thanksKey_);
    StopListeningForNotification(&featherKey_);
    if (boughtSomething) {
        if (ads_) ads_->ShowInterstitial();
        // Cleared so that a second CloseMenu without a new opening doesn't ask for another
        // advertisement.
        boughtSomething = false;
    }
}

void ShopMenu::SetTrinketCounter() {
    const InventoryData* inv = Held();
    if (trinkets && trinket && inv) trinkets->text = std::to_string(inv->Count(trinket->GUID));
}

void ShopMenu::Type(const std::string& s) {
    if (textEngine) textEngine->Play(s);
}

void ShopMenu::Put(const std::string& s) {
    if (!textEngine) return;
    if (!textEngine->canvas || !textEngine->canvas->enabled()) {
        // Hidden: the text waits there without bringing the box up.
        if (textEngine->textArea) textEngine->textArea->text = s;
        return;
    }
    textEngine->Play(s);
    textEngine->Proceed();  // a tap while typing shows the whole text
}

void ShopMenu::Play(const eng::ClipPtr& clip) {
    if (clip && GameSystem::system) GameSystem::system->PlayClip(clip);
}

void ShopMenu::ListenForNotification(const void* key, void (ShopMenu::*handler)()) {
    Notification* panel = GameEngine::e ? GameEngine::e->notification : nullptr;
    if (!panel) return;
    // Removing first keeps one listener per key. Two purchases before the panel closes would
    // otherwise bring the thanks twice.
    panel->notificationComplete.RemoveListener(key);
    panel->notificationComplete.AddListener(key, [this, handler] { (this->*handler)(); });
}

void ShopMenu::StopListeningForNotification(const void* key) {
    if (Notification* panel = GameEngine::e ? GameEngine::e->notification : nullptr)
        panel->notificationComplete.RemoveListener(key);
}

void ShopMenu::FadeDistantWares() {
    if (!carousel) return;
    const float centre = carousel->object->position().x;
    for (eng::Object* o : carousel->itemObjects) {
        auto* group = o ? o->GetComponent<eng::CanvasGroup>() : nullptr;
        if (!group) continue;
        float d = std::fabs(o->position().x - centre);
        float a = 1;
        // With limits of 2 and 4, a ware at distance 3 gets 1 - (3 - 2) / (4 - 2) = 0.5. Testing
        // the far limit first also prevents a division by zero: when both limits are equal, the
        // fading branch can't be reached.
        if (d >= wareFadeTo)
            a = 0;
        else if (d > wareFadeFrom)
            a = 1 - (d - wareFadeFrom) / (wareFadeTo - wareFadeFrom);
        group->alpha = a;
        // A ware that has faded out completely stops taking taps, while a partly faded one can
        // still be tapped and scrolled to.
        group->blocksRaycasts = a > 0;
    }
}

// False tells the caller that the name isn't handled here. Selecting and buying have no name in
// this list; they are reached through a ware's button.
bool ShopMenu::OnMessage(std::string_view method, const std::any&) {
    if (method == "OpenText")
        OpenText();
    else if (method == "OpenMenu")
        OpenMenu();
    else if (method == "CloseMenu")
        CloseMenu();
    else if (method == "GiveFeather")
        GiveFeather();
    else if (method == "GiveTrinket")
        GiveTrinket();
    else if (method == "SetTrinketCounter")
        SetTrinketCounter();
    else if (method == "SetButtonsToBrowse")
        SetButtonsToBrowse();
    else if (method == "RewardFailedToLoad")
        RewardFailedToLoad();
    else if (method == "RewardFailedToPlay")
        RewardFailedToPlay();
    else if (method == "PurchaseCompleteThanks")
        PurchaseCompleteThanks();
    else if (method == "FinishGivingFeather")
        FinishGivingFeather();
    else
        return false;
    return true;
}

}  // namespace Lyren
