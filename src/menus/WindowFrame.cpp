#include "menus/WindowFrame.h"

#include <cmath>

#include "creatures/MenuDeer.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "frame/hub/GameSystem.h"
#include "menus/WorldMenu.h"
#include "progress/WorldStats.h"
#include "progress/records/SaveData.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/ScreenWriter.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

int WindowFrame::RescuesNeeded(const std::vector<ScriptableWorld>& worlds, int i) {
    int held = 0;
    for (int k = 0; k < i && k < int(worlds.size()); ++k) {
        int screens = worlds[size_t(k)].world ? int(worlds[size_t(k)].world->screens.size()) : 0;
        held += int(SaveData::deerFrequency * float(screens)) + 1;
    }
    return int(0.75f * float(held));
}

void WindowFrame::SetWorld(WorldMenu* wm, const ScriptableWorld& w) {
    menu = wm;
    const DataLibrary* lib = wm ? wm->Library() : nullptr;
    if (w.world) world = *w.world;
    world.id = w.GUID;
    world.startingAltitude = w.startingAltitude;

    index = 0;
    if (lib)
        for (int i = 0; i < lib->worldCount(); ++i)
            if (lib->worlds[size_t(i)] == w) index = i;

    // The preview is written in a corner of the world of its own, out of the others' sight.
    if (preview && wm) preview->SetPosition(wm->previewOrigin + wm->previewSpacing * float(index));
    if (writer) {
        writer->SetWorld(&world);
        writer->LoadAtIndex(0);
        writer->LoadBelow();
    }
    if (title) title->text = world.name;
    if (bodyLeft) bodyLeft->text.clear();
    if (bodyRight) bodyRight->text.clear();
    if (camera && wm && wm->previewBackground)
        camera->backgroundColor = wm->previewBackground(world.environment);

    eng::Object* piece = nullptr;
    if (wm && wm->foregroundPrefab) {
        piece = engine().Instantiate(wm->foregroundPrefab, wm->foregroundWrapper);
        if (piece) {
            piece->localPosition = {
                wm->foregroundInterval() * float(wm->foregroundTransforms.size()), 0, 0};
            wm->foregroundTransforms.push_back(piece);
        }
    }

    const SaveData* save = GameSystem::system ? &GameSystem::system->saveData : nullptr;
    const WorldSaveData* data = nullptr;
    if (save)
        if (auto it = save->allWorldData.find(world.id); it != save->allWorldData.end())
            data = &it->second;
    if (data) {
        int k = 0;
        for (const DeerSaveData& record : data->deer) {
            if (!record.saved || !piece || !wm->deerPrefab) continue;
            eng::Object* d = engine().Instantiate(wm->deerPrefab, piece);
            if (!d) continue;
            d->localPosition = firstDeerOffset + eng::Vec3(deerSpacing * float(k++), 0, 0);
            // Shown in its painted colours, as it stood in its cage: a hue tint would take it
            // off the palette.
            if (auto* deer = d->GetComponent<MenuDeer>())
                deer->SetCreature(lib ? lib->GetCreatureByGUID(record.creatureGUID) : nullptr);
        }
        if (data->bestTime != 0) {
            std::vector<std::string> lines = WorldStats::GetWorldDataInfo(*data);
            if (bodyLeft && lines.size() > 0) bodyLeft->text = lines[0];
            if (bodyRight && lines.size() > 1) bodyRight->text = lines[1];
        }
    }

    const int needed = lib ? RescuesNeeded(lib->worlds, index) : 0;
    if (doorText) doorText->SetText(std::to_string(needed));
    disabled = index != 0 && (save ? save->GetTotalDeerSavedEver() : 0) < needed;
    if (doors) doors->SetActive(disabled);
    if (feedback)
        feedback->type =
            disabled ? ButtonFeedback::ButtonType::bump : ButtonFeedback::ButtonType::forward;
}

void WindowFrame::Select() {
    if (disabled || !menu) return;
    const int centred = eng::RoundToInt(-menu->index);
    if (centred != index) {
        menu->GoToIndex(index);
        return;
    }
    const SaveData* save = GameSystem::system ? &GameSystem::system->saveData : nullptr;
    if (!save) return;
    const bool noWorld = save->world.id.empty();
    const bool otherWorld = !noWorld && save->world.id != world.id;
    eng::LogInfoF("Finished the current world: {}", save->finishedCurrentWorld ? "True" : "False");
    eng::LogInfoF("No saved world: {}", noWorld ? "True" : "False");
    eng::LogInfoF("Another world saved: {}", otherWorld ? "True" : "False");
    const bool reset = noWorld || save->finishedCurrentWorld || otherWorld || save->jumps == 0;
    menu->LoadWorld(world, reset);
}

void WindowFrame::Update() {
    if (!camera) return;
    eng::Vec3 p = camera->object->position();
    camera->object->SetPosition({p.x, p.y, 10 * float(index) + 10});
}

void WorldPreviewButton::Awake() {
    if (auto* button = object->GetComponent<eng::Button>())
        button->onClick.AddListener(this, [this] {
            if (frame) frame->Select();
        });
}

void WorldPreviewButton::OnDestroy() {
    if (auto* button = object->GetComponent<eng::Button>()) button->onClick.RemoveListener(this);
}

void WorldDoorText::SetText(const std::string& val) {
    for (eng::TextLabel* l : {dark, light, actual})
        if (l) l->text = val;
}

}  // namespace Lyren
