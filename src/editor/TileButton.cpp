#include "editor/TileButton.h"

#include "engine/Object.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/TileBase.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"

namespace Lyren {

eng::SpritePtr TileSprite(const eng::TileBase* tile) {
    if (auto* rule = dynamic_cast<const eng::RuleTile*>(tile)) return rule->defaultSprite;
    if (auto* plain = dynamic_cast<const eng::Tile*>(tile)) return plain->sprite;
    return nullptr;
}

void TileButton::SetTileButton(eng::TileBase* t) {
    tile = t;
    // Without a tile (the eraser) the button keeps the picture it was given.
    if (!button || !t) return;
    // The picture goes on the button's icon when it has one, over its frame.
    eng::Object* icon = button->object->Find("Icon");
    if (auto* img = (icon ? icon : button->object)->GetComponent<eng::UIImage>())
        img->sprite = TileSprite(t);
}

}  // namespace Lyren
