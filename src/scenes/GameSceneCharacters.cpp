/*
 * Reads the characters' looks from JSON into a table kept for the whole run, and builds the
 * creature, cage, eagle and trinket of a play scene. BuildCharacters stores each of them in the
 * hub, where other code finds them, and then attaches a CharacterPlacement that listens to the
 * scroller. The hub's camera and GameSystem's library should be in place before that call, because
 * both are looked up once, while building.
 */
#include "scenes/GameSceneCharacters.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "creatures/Cage.h"
#include "creatures/CharacterPlacement.h"
#include "creatures/Creature.h"
#include "creatures/EagleContent.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/records/ShopItem.h"
#include "scenes/Content.h"
#include "scenes/CreatureContent.h"
#include "scenes/FigureContent.h"
#include "scenes/Pickups.h"
#include "world/ScreenScroller.h"
#include "world/records/Block.h"
#include "world/records/DataLibrary.h"
#include "world/records/Screen.h"

namespace Lyren {

namespace {
const char* kFile = "placeholder/characters.json";

// `look` arrives holding the defaults and each key that is present replaces one field, so
// {"layer": "Front"} keeps the empty sprite and the white tint. A sprite or layer of the wrong
// type throws, and Read catches it.
CharacterLooks::Look ReadLook(const nlohmann::json& j, CharacterLooks::Look look) {
    if (!j.is_object()) return look;
    look.sprite = j.value("sprite", look.sprite);
    look.layer = j.value("layer", look.layer);
    if (j.contains("tint") && j["tint"].is_string() &&
        !eng::Rgba::FromHex(j["tint"].get<std::string>().c_str(), look.tint))
        eng::LogErrorF("{}: '{}' is not a colour", kFile, j["tint"].get<std::string>());
    return look;
}

// An exception ends the loop at the entry that caused it: looks read before it stay in the table,
// later ones are missing from it.
CharacterLooks Read() {
    CharacterLooks looks;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(kFile, j, "character looks")) return looks;
    try {
        const nlohmann::json characters = j.value("characters", nlohmann::json::object());
        for (auto& [name, value] : characters.items()) looks.characters[name] = ReadLook(value, {});
    } catch (const nlohmann::json::exception& ex) {
        eng::LogErrorF("{}: {}", kFile, ex.what());
    }
    return looks;
}

eng::Object* Figure(eng::Engine& e, const std::string& name, const CharacterLooks::Look& look,
                    eng::Object* parent = nullptr) {
    eng::Object* o = e.CreateObject(name, parent);
    auto frames =
        look.sprite.empty() ? std::vector<eng::SpritePtr>{} : Scenes::LoadFrames(look.sprite);
    auto* r = o->AddComponent<eng::SpriteRenderer>(frames.empty() ? nullptr : frames.front());
    r->color = look.tint;
    r->sortingLayer = look.layer;
    return o;
}

template <class T>
T* Character(eng::Engine& e, const CharacterLooks& looks, const std::string& name) {
    auto it = looks.characters.find(name);
    eng::Object* o =
        Figure(e, name, it == looks.characters.end() ? CharacterLooks::Look{} : it->second);
    o->SetActive(false);
    return o->AddComponent<T>();
}
}  // namespace

// The table is filled on the first call and the reference stays valid afterwards; edits to the
// file show up only in the next run.
const CharacterLooks& GetCharacterLooks() {
    static const CharacterLooks looks = Read();
    return looks;
}

void BuildCharacters(eng::Engine& e, GameEngine& hub, ScreenScroller& scroller,
                     const CharacterLooks& looks) {
    hub.stag = Scenes::BuildCreature(e, hub.cam ? hub.cam->object : nullptr);
    hub.stagObject = hub.stag->object;
    hub.cage = Scenes::BuildCage(e);
    hub.cageObject = hub.cage->object;
    eng::Object* eagle = e.CreateObject("Eagle");
    eagle->SetActive(false);
    hub.eagle = EagleContent::Configure(*eagle);
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    // Stays null without a library or a matching item, which BuildPickup accepts. With several
    // items of that name the last one wins, as the loop doesn't stop. The pointer leads into the
    // library's own list, so that list must outlive its use.
    const ShopItem* trinket = nullptr;
    if (lib)
        for (const ShopItem& i : lib->items)
            if (i.name == "Trinket") trinket = &i;
    hub.trinket = Scenes::BuildPickup(e, "Trinket", trinket, true);
    // On the scroller's own object, so the two go together when the scene does.
    scroller.object->AddComponent<CharacterPlacement>()->Listen(scroller);
}

}  // namespace Lyren
