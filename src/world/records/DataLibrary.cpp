#include "world/records/DataLibrary.h"

#include <algorithm>

#include "engine/Log.h"

namespace Lyren {

void DataLibrary::AddWorld(const ScriptableWorld& w) {
    auto it = std::find(worlds.begin(), worlds.end(), w);
    if (it != worlds.end())
        *it = w;
    else
        worlds.push_back(w);
}

void DataLibrary::RemoveWorld(const ScriptableWorld& w) {
    auto it = std::find(worlds.begin(), worlds.end(), w);
    if (it != worlds.end()) worlds.erase(it);
}

void DataLibrary::AddScreen(const std::shared_ptr<Screen>& s) {
    auto it = std::find(screens.begin(), screens.end(), s);
    if (it != screens.end())
        *it = s;
    else
        screens.push_back(s);
}

void DataLibrary::RemoveScreen(const std::shared_ptr<Screen>& s) {
    auto it = std::find(screens.begin(), screens.end(), s);
    if (it != screens.end()) screens.erase(it);
}

std::vector<std::string> DataLibrary::GetWorldNames() const {
    std::vector<std::string> names;
    names.reserve(worlds.size());
    for (const ScriptableWorld& w : worlds)
        names.push_back(w.world ? w.world->name : std::string());
    return names;
}

const Environment* DataLibrary::GetEnvironment(Environment::kind kind) const {
    int i = int(kind);
    eng::LogInfoF("environment kind = {} {} {}", Environment::KindName(kind), i,
                  environments.size());
    if (i < 0 || i >= int(environments.size())) {
        eng::LogErrorF("The library lists no environment for kind {} ({})",
                       Environment::KindName(kind), i);
        return nullptr;
    }
    return &environments[i];
}

const ScriptableCreature* DataLibrary::GetCreatureByGUID(const std::string& GUID) const {
    for (const ScriptableCreature& c : creatures)
        if (c.guid == GUID) return &c;
    return nullptr;
}

std::string DataLibrary::ItemGUIDByName(const std::string& itemName) const {
    const ShopItem* found = nullptr;
    for (const ShopItem& item : items) {
        if (item.name != itemName) continue;
        if (found) {
            eng::LogWarningF("The library holds more than one item named '{}'; using the first",
                             itemName);
            break;
        }
        found = &item;
    }
    if (!found) {
        eng::LogWarningF("The library holds no item named '{}'", itemName);
        return {};
    }
    return found->GUID;
}

}  // namespace Lyren
