/*
 * Builds pick-up objects from one shared tuning file: a sprite, a trigger circle and an Item that
 * links them. The object is switched off before its components are added and is returned that way,
 * so the caller decides when it appears.
 */
#include "scenes/Pickups.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "creatures/Item.h"
#include "engine/JsonFile.h"
#include "engine/Object.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "items/records/ShopItem.h"
#include "scenes/Content.h"
#include "sound/SoundHub.h"

namespace Lyren::Scenes {

namespace {
const char* kFile = "creatures/pickup.json";

// Read on the first pick-up and shared by later ones. It begins as an empty object, so the lookups
// have something to fall back from when there is no file.
const nlohmann::json& Tuning() {
    static const nlohmann::json j = [] {
        nlohmann::json t = nlohmann::json::object();
        eng::ReadJsonAsset(kFile, t, "pick-up tuning");
        return t;
    }();
    return j;
}
}  // namespace

Item* BuildPickup(eng::Engine& e, const std::string& name, const ShopItem* item,
                  bool trinketLooks) {
    namespace AC = ArcherContent;
    const nlohmann::json& j = Tuning();
    eng::Object* o = e.CreateObject(name);
    o->SetActive(false);
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sortingLayer = "Character";
    auto* circle = o->AddComponent<eng::CircleCollider2D>();
    circle->radius = AC::Number(j, "radius", 0.07f, kFile);
    circle->isTrigger = true;
    auto* pickup = o->AddComponent<Item>();
    pickup->renderer = r;
    pickup->collider = circle;
    pickup->trinketItem = item;
    // Without "rise" the Item keeps the curve it was made with; without "scale" the other curve is
    // a constant 1.
    pickup->curve = AC::CurveField(j, "rise", pickup->curve, kFile);
    pickup->lightIntensityCurve = AC::CurveField(j, "scale", eng::Curve::Constant(1), kFile);
    // The clip is fetched now, so a sound hub made later doesn't give this pick-up its sound.
    if (SoundHub::current)
        pickup->collect = SoundHub::current->Clip(eng::ValueOr(j, "sound", "", kFile));
    pickup->sparkleEffect = eng::ValueOr(j, "effect", "", kFile);
    // Frames of all the listed sheets are joined in file order. If that yields none, the item's
    // own sprite is used, and if there is none either, the renderer is left without a picture.
    if (trinketLooks)
        for (const auto& path : eng::ValueOr(j, "sprites", nlohmann::json::array(), kFile))
            if (path.is_string())
                for (const eng::SpritePtr& s : LoadFrames(path.get<std::string>()))
                    pickup->sprites.push_back(s);
    if (pickup->sprites.empty() && item && item->sprite) pickup->sprites.push_back(item->sprite);
    if (!pickup->sprites.empty()) r->sprite = pickup->sprites.front();
    return pickup;
}

}  // namespace Lyren::Scenes
