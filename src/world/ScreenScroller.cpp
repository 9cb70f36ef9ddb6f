#include "world/ScreenScroller.h"

#include <ctime>

#include "archer/Archer.h"
#include "archer/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Physics2D.h"
#include "frame/Display.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenWriter.h"
#include "world/records/DataLibrary.h"
#include "world/records/WorldFile.h"
#include "world/scenery/Background.h"

namespace Lyren {

namespace {
constexpr float kScreenStep = float(Screen::totalH) * Block::size;  // 3.2 units per screen

// How far from a resumed archer the contact it rested on may be: a block.
constexpr float kRestingReach = Block::size;

int Wrap(int i, int n) {
    return n > 0 ? ((i % n) + n) % n : 0;
}
}  // namespace

ScreenWriter* ScreenScroller::activeScreen() const {
    if (screens.empty()) return nullptr;
    return screens[size_t(Wrap(activeScreenIndex_, int(screens.size())))];
}

void ScreenScroller::Start() {
    if (GameSystem::isEditor())
        StartInEditor();
    else
        StartInPlay();
    MakeBackground();
}

void ScreenScroller::MakeBackground() {
    if (background_) engine().Destroy(background_);
    background_ = nullptr;
    if (!environment || environment->background.empty()) return;
    const eng::ObjectTemplate* t = engine().GetTemplate(environment->background);
    if (!t) {
        eng::LogWarningF("ScreenScroller: no backdrop is known as '{}'", environment->background);
        return;
    }
    background_ = engine().Instantiate(*t);
    for (Background* b : background_->GetComponentsInChildren<Background>(true)) b->screen = this;
}

void ScreenScroller::StartInEditor() {
    if (scriptableWorld && scriptableWorld->world) {
        world = scriptableWorld->world.get();
    } else if (!world) {
        ownWorld_ = std::make_unique<World>("new editor world");
        world = ownWorld_.get();
    }
    if (!ScreenSaveLoader::editorScreenPath.empty()) {
        if (auto s = ScreenSaveLoader::TryLoadScreen(ScreenSaveLoader::editorScreenPath)) {
            world->screens.push_back(std::move(*s));
        } else {
            // A file that can't be read is left as it is: the editor starts a new screen, which
            // is stored in a file of its own.
            eng::LogWarningF("The editor starts a new screen instead of {}",
                             ScreenSaveLoader::editorScreenPath);
            ScreenSaveLoader::editorScreenPath.clear();
        }
    }
    UnloadScreens();
    SetupScreens();
}

void ScreenScroller::StartInPlay() {
    GameSystem* sys = GameSystem::system;
    World* current = GameSystem::currentWorld;
    if (sys && current && current->id == sys->saveData.world.id) {
        GameSystem::Load();
        GameSystem::timeAtLastSave = engine().time.time;
        SaveData& s = sys->saveData;
        world = &s.world;
        if (sys->library) environment = sys->library->GetEnvironment(world->environment);
        levelIndex = s.screenIndex < 0 ? 0 : s.screenIndex;
        if (lyren) {
            const eng::Vec3 at = ScreenWriter::mapOffset;
            lyren->object->SetPosition({s.posX + at.x, s.posY + at.y, at.z});
            linkContact_ = true;
        }
    } else {
        levelIndex = 0;
        world = current;
    }
    if (!world) {
        eng::LogError("ScreenScroller: there is no world to climb");
        return;
    }
    UnloadScreens();
    SetupScreens();
    SaveInfo();
}

void ScreenScroller::OnDestroy() {
    if (GameEngine::e && GameEngine::e->scroller == this) GameEngine::e->scroller = nullptr;
}

void ScreenScroller::UnloadScreens() {
    for (ScreenWriter* w : screens) w->UnloadScreen();
}

// A writer given an index below zero stays empty and keeps its old place.
void ScreenScroller::Reload(ScreenWriter* w, int index) {
    // A writer below the first screen loads nothing, but it must know where it stands: its next
    // unload clears the cells of its own level, not those of the level it held before.
    w->SetLevelIndex(index);
    w->LoadAtIndex(index);
    w->MoveToLevelIndex();
}

void ScreenScroller::SetupScreens() {
    activeScreenIndex_ = 0;
    if (mapNode)
        mapNode->localPosition = {baseMapOffset.x,
                                  baseMapOffset.y - float(levelIndex) * kScreenStep, 0};
    for (ScreenWriter* w : screens) w->SetWorld(world);
    static constexpr int kOffsets[] = {0, 1, 2, -2, -1};
    for (size_t k = 0; k < screens.size() && k < 5; ++k)
        Reload(screens[k], levelIndex + kOffsets[k]);
    // More writers than five have no place in the ring; they keep what they showed.
    if (victoryScreen) {
        int n = world ? int(world->screens.size()) : 0;
        victoryScreen->localPosition = {0, float(n) * kScreenStep, 0};
    }
    if (eng::Physics2D* p = engine().FindModule<eng::Physics2D>()) p->SyncTransforms();
    RefreshObjects();
}

void ScreenScroller::MoveCamera(float dy) {
    if (object) object->localPosition.y += dy;
    if (mapNode) mapNode->localPosition.y -= dy;
    GameCamera* cam = gameCamera ? gameCamera : GameEngine::gameCamera();
    if (cam) {
        cam->position.y += dy;
        // The view moves now, not at the camera's next update, so the archer's tests this frame
        // see the new screen.
        cam->object->Translate({0, dy, 0});
    }
}

void ScreenScroller::AfterCycle() {
    if (eng::Physics2D* p = engine().FindModule<eng::Physics2D>()) p->SyncTransforms();
    if (lyren) lyren->RecalculateTrajectory();
    RefreshObjects();
}

void ScreenScroller::CycleUp() {
    const int n = int(screens.size());
    if (n == 0) return;
    levelIndex += 1;
    activeScreenIndex_ = activeScreenIndex_ + 1 >= n ? 0 : activeScreenIndex_ + 1;
    ScreenWriter* r = screens[size_t(Wrap(activeScreenIndex_ + 2, n))];
    r->UnloadScreen();
    r->SetLevelIndex(levelIndex + 2);
    r->MoveToLevelIndex();
    r->LoadAtIndex(r->levelIndex);
    MoveCamera(screenSize.y);
    AfterCycle();
    cycleUp.Invoke();
}

void ScreenScroller::CycleDown() {
    const int n = int(screens.size());
    if (n == 0) return;
    levelIndex -= 1;
    activeScreenIndex_ = activeScreenIndex_ - 1 < 0 ? n - 1 : activeScreenIndex_ - 1;
    ScreenWriter* r = screens[size_t(Wrap(activeScreenIndex_ - 2, n))];
    r->UnloadScreen();
    r->SetLevelIndex(levelIndex - 2);
    r->MoveToLevelIndex();
    r->LoadAtIndex(r->levelIndex);
    MoveCamera(-screenSize.y);
    AfterCycle();
    cycleDown.Invoke();
}

void ScreenScroller::RefreshObjects() {
    if (GameEngine::e) GameEngine::e->UnloadObjects();
    if (GameSystem::isEditor()) return;
    if (world && levelIndex >= int(world->screens.size())) return;
    if (ScreenWriter* w = activeScreen()) screenWritten.Invoke(w->CharacterPlaces());
}

void ScreenScroller::CheckInputs() {
    eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::L)) SetupScreens();
    if (!lyren) return;
    if (in.GetKeyDown(eng::Key::Up)) lyren->ShiftScreen({0, 1, 0});
    if (in.GetKeyDown(eng::Key::Down) && levelIndex > 0) lyren->ShiftScreen({0, -1, 0});
}

// A resumed archer stands where it landed, but the contact it landed on only exists once the
// active screen is written. Without it the first launch isn't timed out from that contact and is
// caught by it at once.
void ScreenScroller::LinkRestingContact() {
    ScreenWriter* active = activeScreen();
    if (!active || !active->finished || active->loading) return;
    linkContact_ = false;
    if (lyren->contact() || lyren->isInFlight()) return;
    const eng::Vec2 here = lyren->object->position();
    Contact* nearest = nullptr;
    float best = kRestingReach;
    for (Contact* c : engine().FindComponents<Contact>()) {
        float d = eng::Vec2::Distance(c->position(), here);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    if (nearest) {
        lyren->SetContact(nearest);
        lyren->SetPrevContact(nearest);
    }
}

void ScreenScroller::Update() {
    CheckInputs();
    if (!lyren || !world) return;
    if (linkContact_) LinkRestingContact();
    // The hub's camera link gives the view without a search of the scene for the main camera.
    const eng::Rect2 view = GameEngine::camera() ? GameEngine::camRect() : GameCamera::rect();
    const float y = lyren->SeenCentre().y;
    if (y < view.yMin() && levelIndex > 0) CycleDown();
    if (y > view.yMax()) CycleUp();
    if (lyren->shouldSave()) {
        // Trying a screen in the level editor is no climb: the saved progress keeps the
        // player's own world and place.
        if (ScreenSaveLoader::editorScreenPath.empty() && !GameSystem::isEditor()) {
            SaveInfo();
            // Each landing reaches the disk, so progress outlives a process that is killed.
            if (!GameSystem::isEditor()) GameSystem::Save();
        }
        lyren->SetShouldSave(false);
    }
}

void ScreenScroller::SaveScreens() {
    for (ScreenWriter* w : screens)
        if (!w->WriteToScreen()) w->SaveToWorld();
}

void ScreenScroller::LoadWorld() {
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    if (!lib || lib->worlds.empty() || !lib->worlds.front().world) {
        eng::LogError("ScreenScroller: the library lists no world to load");
        return;
    }
    world = lib->worlds.front().world.get();
}

void ScreenScroller::ExportWorld() {
    if (world) return;
    std::time_t now = std::time(nullptr);
    char text[64] = {};
    std::strftime(text, sizeof text, "%c", std::localtime(&now));
    ownWorld_ = std::make_unique<World>(std::string("World ") + text);
    world = ownWorld_.get();
}

std::string ScreenScroller::GetWorldStream(const World& w) {
    ScriptableWorld asset;
    asset.GUID = w.id;
    asset.startingAltitude = w.startingAltitude;
    asset.world = std::make_shared<World>(w);
    return WorldFile::Format(asset);
}

}  // namespace Lyren
