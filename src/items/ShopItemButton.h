// One ware of the shop: the item's picture and its price on a button face. A tap asks the shop
// to select it. Its look follows the animator's integer "Focus": 1 the ware awaiting
// confirmation, -1 every other ware then, 0 while browsing. The animator's clips drive two
// properties the button takes: "face" (0 the plain face, 1 the focused one, 2 the dimmed one)
// and "highlight" (0 to 1: the price label blends from its own colour to `highlightColor`).
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace eng {
class Animator;
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren {

class ShopMenu;
struct ShopItem;

class ShopItemButton : public eng::Component {
  public:
    static constexpr const char* kFaceProperty = "face";
    static constexpr const char* kHighlightProperty = "highlight";

    const ShopItem* item = nullptr;
    eng::UIImage* image = nullptr;   // the item's picture
    eng::TextLabel* text = nullptr;  // the price
    eng::Rgba highlightColor = eng::Rgba::white();
    ShopMenu* menu = nullptr;
    eng::Animator* animator = nullptr;  // integer parameter "Focus"

    // The face behind the picture and its three looks. A look without a picture is drawn as a
    // plain block of its colour.
    eng::UIImage* face = nullptr;
    std::array<eng::SpritePtr, 3> faces;
    std::array<eng::Rgba, 3> faceColours{eng::Rgba::white(), eng::Rgba::white(),
                                         eng::Rgba::white()};
    eng::Rgba textColour = eng::Rgba::white();

    // What the merchant asks before selling it.
    virtual std::string confirmation() const;

    // Bound to a tap on the ware.
    void OnClick();
    void Focus();
    void Background();
    void Default();

    void Awake() override;
    void Start() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  protected:
    // Shows the item's picture and price and the browsing look.
    virtual void StartUp();
    void SetFocus(int focus);

  private:
    void ShowFace(float f);
    void ShowHighlight(float h);
};

// The merchant's story: a rewarded advertisement instead of a price.
class ShopItemRewardButton : public ShopItemButton {
  public:
    std::string confirmation() const override;

  protected:
    void StartUp() override;
};

}  // namespace Lyren
