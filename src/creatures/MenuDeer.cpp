/*
 * Shows the current world's saved creature records as a row of pictures. PopulateDeer destroys the
 * row and builds it anew, while RefreshDeer runs each frame to recolour it and asks for a rebuild
 * when the counts differ. Pictures and records are matched by index alone, so both must keep the
 * same order.
 */
#include "creatures/MenuDeer.h"

#include "creatures/Creature.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveData.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {

constexpr eng::Rgba kNotSaved{0, 0, 0, 0.2f};

// Points into the live save data, so it is fetched anew for each use and not kept.
const std::vector<DeerSaveData>* CurrentRecords() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return nullptr;
    const WorldSaveData* data = sys->saveData.currentWorldData();
    return data ? &data->deer : nullptr;
}

}  // namespace

void MenuDeer::SetCreature(const ScriptableCreature* c) {
    creature = c;
    if (renderer) renderer->sprite = c ? c->sprite : nullptr;
}

void MenuDeer::SetHue(float h) {
    // On a picture in a tally this colour lasts only until the next refresh.
    if (renderer) renderer->color = CreatureHueColour(h);
}

void DeerTally::PopulateDeer() {
    for (MenuDeer* d : menuDeer)
        if (d) engine().Destroy(d->object);
    // Emptied before the early returns, so no pointer to a destroyed picture stays behind.
    menuDeer.clear();
    const std::vector<DeerSaveData>* records = CurrentRecords();
    if (!records || !deerPrefab) return;
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    eng::Object* parent = container ? container->object : object;
    for (const DeerSaveData& record : *records) {
        eng::Object* o = engine().Instantiate(deerPrefab, parent);
        MenuDeer* deer = o ? o->GetComponent<MenuDeer>() : nullptr;
        if (!deer) {
            eng::LogWarning("The creature tally's template makes no creature picture");
            return;
        }
        deer->SetCreature(lib ? lib->GetCreatureByGUID(record.creatureGUID) : nullptr);
        if (!record.saved && deer->renderer) deer->renderer->color = kNotSaved;
        menuDeer.push_back(deer);
    }
}

void DeerTally::RefreshDeer() {
    const std::vector<DeerSaveData>* records = CurrentRecords();
    if (!records) return;
    // A record list that changed length (another world started) is shown again from scratch.
    if (records->size() != menuDeer.size()) PopulateDeer();
    // Bounded by both lists, since without a template the row stays empty however many records
    // there are.
    for (size_t i = 0; i < records->size() && i < menuDeer.size(); ++i)
        if (menuDeer[i] && menuDeer[i]->renderer)
            menuDeer[i]->renderer->color = (*records)[i].saved ? eng::Rgba::white() : kNotSaved;
}

}  // namespace Lyren
