// Everything built into the game: worlds, single screens, environments, items and creature
// kinds. Loaded once from assets/library.json and read-only while the game runs; the list
// operations serve the authoring tools.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/records/ShopItem.h"
#include "world/records/Environment.h"
#include "world/records/Screen.h"
#include "world/records/ScriptableCreature.h"
#include "world/records/ScriptableWorld.h"

namespace Lyren {

class DataLibrary {
  public:
    std::vector<ScriptableWorld> worlds;
    std::vector<std::shared_ptr<Screen>> screens;
    // One per kind, at the index equal to the kind's value.
    std::vector<Environment> environments;
    std::vector<ShopItem> items;
    std::vector<ScriptableCreature> creatures;

    int worldCount() const { return int(worlds.size()); }
    int screenCount() const { return int(screens.size()); }

    void AddWorld(const ScriptableWorld& w);
    void RemoveWorld(const ScriptableWorld& w);
    void AddScreen(const std::shared_ptr<Screen>& s);
    void RemoveScreen(const std::shared_ptr<Screen>& s);
    std::vector<std::string> GetWorldNames() const;
    void UpdateEnvironments(std::vector<Environment> list) { environments = std::move(list); }
    void UpdateItems(std::vector<ShopItem> list) { items = std::move(list); }
    void UpdateCreatures(std::vector<ScriptableCreature> list) { creatures = std::move(list); }

    // Null (and logged) when the library lists no environment for the kind.
    const Environment* GetEnvironment(Environment::kind kind) const;
    const ScriptableCreature* GetCreatureByGUID(const std::string& GUID) const;
    // The GUID of the one item of that name; empty (and logged) when there is none.
    std::string ItemGUIDByName(const std::string& itemName) const;
    // The library is authored data; nothing to write back from the game.
    void Save() {}

    // Reads the library file (e.g. assets/library.json) and the files it lists, relative to the
    // folder holding it. A file that can't be read or is malformed is reported and left out.
    static DataLibrary Load(const std::string& libraryPath);
    static DataLibrary LoadFromAssets();
};

}  // namespace Lyren
