/*
 * Builds the JSON summary of a run by reading the engine, the hub, the archer and the save data,
 * without changing any of them. BuildRunReport gathers the parts: the small functions above it
 * turn enum values and item GUIDs into readable names, and EditorReport and SoundReport each
 * supply one nested object. MusicLog works during the run instead, sampling the current music so
 * that the finished report can list its changes. Hubs that don't exist in a scene are expected,
 * and their parts become null, empty or absent.
 */
#include "app/Report.h"

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "editor/EditorToolBar.h"
#include "engine/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenWriter.h"
#include "world/records/DataLibrary.h"

namespace Lyren {
namespace {

const char* CloakName(CloakColour c) {
    // The names are looked up by the enum's number, so their order has to follow the order of
    // CloakColour. A value outside the table gives "unknown" instead of reading past its end.
    static const char* names[] = {"red", "blue", "green", "yellow", "purple", "white", "black"};
    int i = int(c);
    return i >= 0 && i < int(std::size(names)) ? names[i] : "unknown";
}

// An item's name from the library, or its GUID when the library doesn't list it.
std::string ItemName(const DataLibrary* lib, const std::string& guid) {
    // Without a library the GUID itself is returned, so the entry still has a key.
    if (lib)
        for (const ShopItem& item : lib->items)
            if (item.GUID == guid) return item.name;
    return guid;
}

const char* StateName(EditorToolBar::EditorState s) {
    switch (s) {
        case EditorToolBar::EditorState::Paint:
            return "Paint";
        case EditorToolBar::EditorState::Window:
            return "Window";
        case EditorToolBar::EditorState::Play:
            return "Play";
    }
    return "unknown";
}

const char* KindName(Block::Kind k) {
    switch (k) {
        case Block::Kind::filled:
            return "filled";
        case Block::Kind::window:
            return "window";
        case Block::Kind::solution:
            return "solution";
        default:
            return "empty";
    }
}

// In the level editor: the mode, and the block the archer rests on (the ground under the contact
// it holds), as a cell of the active screen.
nlohmann::json EditorReport(const eng::Engine& e, const Archer* archer) {
    // Without a tool bar there is no level editor, and the whole part becomes JSON null.
    const auto bars = e.FindComponents<EditorToolBar>();
    if (bars.empty()) return nullptr;
    const EditorToolBar* bar = bars.front();
    nlohmann::json r;
    r["state"] = StateName(bar->state);
    // Stays null while the archer is in flight or holds no contact, or while the bar has no writer
    // or map.
    r["restingOn"] = nullptr;
    const ScreenWriter* w = bar->writer();
    const Contact* c = archer && !archer->isInFlight() ? archer->contact() : nullptr;
    if (c && w && bar->map()) {
        const eng::Vec3i cell = bar->GetMapPosFromWorld(c->position());
        // The map's cell is made relative to the active screen's origin: cell (12, 7) with an
        // origin of (10, 5) is column 2, row 2.
        const eng::Vec3i local = cell - w->mapOrigin();
        eng::TileBase* t = bar->map()->GetTile(cell);
        // The kind is told by which of the bar's tiles the cell holds, compared by pointer.
        // Testing `t` first keeps an empty cell from matching a bar tile that is itself null.
        Block::Kind kind = t && t == bar->tile            ? Block::Kind::filled
                           : t && t == bar->indicatorTile ? Block::Kind::solution
                           : t && t == bar->windowTile    ? Block::Kind::window
                                                          : Block::Kind::empty;
        r["restingOn"] = {{"column", local.x}, {"row", local.y}, {"kind", KindName(kind)}};
    }
    return r;
}

// The name of the music the sound hub holds as current, empty for none.
std::string CurrentMusic() {
    const GameSystem* sys = GameSystem::system;
    eng::ClipPtr clip = sys && sys->sound ? sys->sound->currentMusic() : nullptr;
    return clip ? clip->name : std::string();
}

// Which clips were started, how often, and the music: what a run made heard.
nlohmann::json SoundReport(const eng::Engine& e, const MusicLog* music) {
    // Starts as an object so that a run without a mixer reports {} and not null.
    nlohmann::json played = nlohmann::json::object();
    if (const auto* mixer = e.FindModule<eng::AudioMixer>())
        for (const auto& [name, count] : mixer->startedClips()) played[name] = count;
    const std::string now = CurrentMusic();
    return {{"played", played},
            {"music", now.empty() ? nlohmann::json() : nlohmann::json(now)},
            {"musicChanges", music ? music->changes() : nlohmann::json::array()}};
}

}  // namespace

void MusicLog::Observe(const eng::Engine& e) {
    // Only the state at the moment of the call is seen, so a tune that came and went between two
    // calls leaves no entry. Sampling none, A, A, none, A notes three changes: A, null, A. Once
    // `any_` is set it stays set, which is why a later silence is noted while the opening one is
    // not.
    std::string now = CurrentMusic();
    if (any_ && now == last_) return;
    if (!any_ && now.empty()) return;  // a run that starts without music has nothing to note yet
    any_ = true;
    last_ = now;
    changes_.push_back({{"scene", e.activeScene()},
                        {"music", now.empty() ? nlohmann::json() : nlohmann::json(now)}});
}

nlohmann::json BuildRunReport(const eng::Engine& e, int frames, nlohmann::json autoplay,
                              const MusicLog* music) {
    nlohmann::json r;
    r["scene"] = e.activeScene();
    r["frames"] = frames;
    r["autoplay"] = std::move(autoplay);
    const GameSystem* sys = GameSystem::system;
    const Archer* archer = GameEngine::e ? GameEngine::e->archer : nullptr;
    if (archer) {
        eng::Vec3 p = archer->object->position();
        r["archer"] = {{"x", p.x}, {"y", p.y}, {"inFlight", archer->isInFlight()}};
    } else {
        r["archer"] = nullptr;
    }
    r["editor"] = EditorReport(e, archer);
    r["sound"] = SoundReport(e, music);
    // Everything above can be told without the game system. Everything below reads its save data,
    // so without it those keys are missing altogether, not null.
    if (!sys) return r;
    const SaveData& s = sys->saveData;
    r["world"] = {{"id", s.world.id}, {"name", s.world.name}, {"screens", s.world.screens.size()}};
    r["screenIndex"] = s.screenIndex;
    r["jumps"] = s.jumps;
    r["falls"] = s.falls;
    nlohmann::json inventory = nlohmann::json::object(), collected = nlohmann::json::object();
    for (const auto& [guid, q] : s.inventory.inventory) {
        inventory[ItemName(sys->library, guid)] = q.count();
        collected[ItemName(sys->library, guid)] = q.collected();
    }
    // The feather's GUID is found by its name in the library; with no library, or no such item,
    // the count is reported as 0.
    std::string featherGuid = sys->library ? sys->library->ItemGUIDByName("Feather") : "";
    r["feathers"] = featherGuid.empty() ? 0 : s.inventory.Count(featherGuid);
    r["inventory"] = inventory;
    r["collected"] = collected;
    nlohmann::json saved = nlohmann::json::object(), results = nlohmann::json::object();
    for (const auto& [id, w] : s.allWorldData) {
        saved[id] = w.deerSaved();
        // Only worlds with a best time above 0 get a result, while every world in the save data is
        // listed under the creatures saved.
        if (w.bestTime > 0)
            results[id] = {{"bestTime", w.bestTime},
                           {"leastJumps", w.leastJumps},
                           {"leastFalls", w.leastFalls}};
    }
    r["creaturesSaved"] = saved;
    r["results"] = results;
    r["finishedCurrentWorld"] = s.finishedCurrentWorld;
    r["playedTutorial"] = s.playedTutorial;
    r["cloakColour"] = CloakName(s.cloakColour);
    return r;
}

}  // namespace Lyren
