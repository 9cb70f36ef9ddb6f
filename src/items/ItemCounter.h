// A small counter beside the bag that flashes the picture and the number held of each item
// gained, then fades out over three seconds of real time.
#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren {

struct ShopItem;

class ItemCounter : public eng::Component {
  public:
    SimpleAnimation anim;
    eng::TextLabel* itemText = nullptr;
    eng::UIImage* itemImage = nullptr;
    eng::Curve flashCurve;  // the opacity over the three seconds
    eng::UIImage* background = nullptr;
    eng::Rgba backgroundColour;
    // The sound of an item counted, by item name; items not named count silently.
    std::map<std::string, eng::ClipPtr> countClips;

    static constexpr float kSeconds = 3;

    void CollectItem(const ShopItem& item);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Show(float value);
    bool listening_ = false;
};

}  // namespace Lyren
