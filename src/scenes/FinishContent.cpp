/*
 * Builds the parts that end or interrupt play: the victory place with its leave panel, the
 * feather's bird flight, and the in-game menu with its corner button. Each builder reads one
 * layout file, creates the objects, and hands their pointers to a controlling component. The
 * feather and menu builders also register that component in the hub, through which they find each
 * other at call time. The archer must be in the hub before the feather is built, and the current
 * world and grass templates must be ready before the victory place is.
 */
#include "scenes/FinishContent.h"

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "archer/FeatherPower.h"
#include "archer/FinishLine.h"
#include "creatures/Creature.h"
#include "creatures/Merchant.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/anim/Timeline.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Inventory.h"
#include "items/InventoryItemKinds.h"
#include "items/InventoryMenu.h"
#include "menus/GameUI.h"
#include "menus/VictoryScreen.h"
#include "progress/WorldStats.h"
#include "scenes/Content.h"
#include "scenes/CreatureContent.h"
#include "scenes/FigureContent.h"
#include "scenes/UiLayout.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "sound/SoundHub.h"
#include "world/records/DataLibrary.h"

namespace Lyren::Scenes {

namespace {

using nlohmann::json;
using Kind = ButtonFeedback::ButtonType;

// The position is local to the parent, so points made under the victory place move with it when
// the scroller sets its height.
eng::Object* Point(eng::Engine& e, const char* name, eng::Object* parent, eng::Vec2 at) {
    eng::Object* o = e.CreateObject(name, parent);
    o->localPosition = {at.x, at.y, 0};
    return o;
}

// The world's statistics, as the menu and the victory panel show them.
WorldStats* Stats(const UiLayout& L, eng::Object* parent, const json& s) {
    eng::Object* o = L.Element("Statistics", parent, s);
    auto* stats = o->AddComponent<WorldStats>();
    stats->updateInMenu = true;
    stats->worldTitle = L.Label("World", o, L.Section(s, "title"));
    stats->worldStatsLeft = L.Label("Names", o, L.Section(s, "left"));
    stats->worldStatsRight = L.Label("Values", o, L.Section(s, "right"));
    return stats;
}

}  // namespace

VictoryScreen* BuildVictoryScreen(eng::Engine& e, eng::Object* parent, SequencePlayer* talk) {
    UiLayout L(e, "ui/victory.json");
    eng::Object* place = e.CreateObject("Victory Screen", parent);
    auto* victory = place->AddComponent<VictoryScreen>();
    // The path is copied once, while building. Without a game system it stays empty.
    victory->worldSelect.scenePath =
        GameSystem::system ? GameSystem::system->worldSelect.scenePath : std::string();
    const json& ledge = L.Section(L.j, "ledge");
    eng::Object* slab = Point(e, "Victory Ledge", place, L.Vec(ledge, "at", {0.8f, 1.2f}));
    // Just the first frame is shown. If no frames load, the ledge gets a null sprite but keeps its
    // place.
    auto frames = LoadFrames(L.Text(ledge, "sprite"));
    auto* r = slab->AddComponent<eng::SpriteRenderer>(frames.empty() ? nullptr : frames.front());
    r->sortingLayer =
        L.Text(ledge, "sortingLayer").empty() ? "Default" : L.Text(ledge, "sortingLayer");

    // The tuft the final flight lands on, in the look of the world's grass.
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    const World* world = GameSystem::currentWorld;
    // Needs both the library and a current world. The scene builder makes sure of a started world
    // before it calls this.
    const Environment* env = lib && world ? lib->GetEnvironment(world->environment) : nullptr;
    const json& landing = L.Section(L.j, "landing");
    // The layout's own template name counts only when no environment was found; otherwise the
    // environment's grass is taken.
    const std::string grass = env ? env->grass : L.Text(landing, "template");
    if (const eng::ObjectTemplate* t = e.GetTemplate(grass)) {
        eng::Object* tuft = e.Instantiate(*t, place);
        const eng::Vec2 at = L.Vec(landing, "tuft", {0.88f, 1.17f});
        tuft->localPosition = {at.x, at.y, 0};
    } else {
        eng::LogErrorF("{}: there is no grass '{}' for the victory ledge", L.file, grass);
    }
    victory->start = Point(e, "Start", place, L.Vec(landing, "start", {0.2f, 0.05f}));
    // By default this lies at the tuft's x, 0.88, and 0.08 above it (1.25 against 1.17), so the
    // two settings should be changed together.
    victory->end = Point(e, "End", place, L.Vec(landing, "end", {0.88f, 1.25f}));

    const json& line = L.Section(L.j, "finishLine");
    eng::Object* lineObj = Point(e, "Finish Line", place, L.Vec(line, "at", {0.8f, 0.3f}));
    lineObj->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* box = lineObj->AddComponent<eng::BoxCollider2D>();
    box->size = L.Vec(line, "size", {3.2f, 1.0f});
    box->isTrigger = true;
    auto* finish = lineObj->AddComponent<FinishLine>();
    finish->victoryScreen = victory;
    // Taken from the box, so a new size in the layout carries over. The default height of 1.0
    // gives 0.5, and with the line at y 0.3 the box covers -0.2 to 0.8.
    finish->halfHeight = box->size.y / 2;

    victory->deer = BuildCreature(e, nullptr);
    eng::Object* deer = victory->deer->object;
    // The creature is built without a parent and moved here afterwards. Its local position is set
    // after the move, because it is meant relative to the victory place.
    deer->SetParent(place, false);
    const eng::Vec2 deerAt = L.Vec(L.j, "creature", {0.92f, 1.2f});
    deer->localPosition = {deerAt.x, deerAt.y, 0};
    // The archer frees it as she lands beside it: no slow motion over the landing.
    victory->deer->aggressive = eng::ValueOr(L.j, "creatureSlowsTime", false, L.file);
    deer->SetActive(true);

    BuildBlacksmith(e, place, talk);

    // The way out, over the view once the world is finished.
    const json& panel = L.Section(L.j, "panel");
    // The canvas has no parent, so it isn't moved along with the victory place. The victory screen
    // reaches it through leavePanel, set below.
    eng::Object* canvas = e.CreateObject("Victory Panel");
    canvas->AddComponent<eng::Canvas>()->sortingOrder = L.Int(panel, "sortingOrder", 6);
    eng::UIImage* back = L.Image("Panel", canvas, panel);
    // The background takes no taps itself; the leave button on it has its own handler.
    back->raycastTarget = false;
    L.Label("Caption", back->object, L.Section(panel, "caption"));
    Stats(L, back->object, L.Section(panel, "statistics"));
    L.TextButton(
        "Leave", back->object, L.Section(panel, "leave"), [victory] { victory->LeaveLevel(); },
        Kind::forward);
    victory->leavePanel = canvas;
    return victory;
}

FeatherPower* BuildFeatherPower(eng::Engine& e, GameEngine& hub) {
    namespace AC = ArcherContent;
    const std::string file = "archer/feather_power.json";
    UiLayout L(e, file);
    eng::Object* o = e.CreateObject("Feather Power");
    o->SetActive(false);
    auto* power = o->AddComponent<FeatherPower>();
    // Copied now, not looked up later, so the hub's archer has to be set before this builder runs.
    power->lyren = hub.archer;
    eng::Object* container = e.CreateObject("Bird Container", o);
    power->birdContainer = container;
    eng::Object* bird = e.CreateObject("Bird", container);
    auto* r = bird->AddComponent<eng::SpriteRenderer>();
    r->sortingLayer =
        L.Text(L.j, "sortingLayer").empty() ? "Foreground" : L.Text(L.j, "sortingLayer");
    auto* animator = bird->AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = r;
    animator->mySheet = Vanta::Sheets::Get(L.Text(L.j, "sheet"));
    if (!animator->mySheet) eng::LogErrorF("{}: the bird's sheet can't be read", file);
    animator->frameRate = L.Number(L.j, "rate", 10);
    animator->looping = true;
    // Without a sheet the animator is left stopped, and the rest of the power is still wired.
    animator->playing = animator->mySheet != nullptr;
    power->birdAnimator = animator;
    // The bird starts hidden, while its container stays on.
    bird->SetActive(false);

    auto* director = o->AddComponent<eng::Timeline>();
    director->target = power;
    if (std::string t = L.Text(L.j, "timeline"); !t.empty())
        director->LoadAsset(eng::Paths::Asset(t));
    power->director = director;
    if (SoundHub::current) power->blueJayChirp = SoundHub::current->Clip(L.Text(L.j, "chirp"));
    // The hub is looked up when this runs, not captured. The game menu is built after the feather,
    // so hub.ui may still be null at this point. The checks also cover a scene without a bag or
    // menu.
    power->closeMenu = [] {
        GameEngine* h = GameEngine::e;
        if (!h) return;
        if (h->inventory) h->inventory->CloseMenu();
        if (h->ui) h->ui->CloseMenu();
    };
    power->hideMerchant = [] {
        if (GameEngine::e && GameEngine::e->merchant) GameEngine::e->merchant->Hide();
    };
    hub.featherPower = power;
    // The cast gives null for an empty slot or another kind of item, and then no handler is set.
    // Otherwise using the feather in the bag starts this power.
    if (hub.inventory)
        if (auto* feather =
                dynamic_cast<FeatherInventoryItem*>(hub.inventory->featherInventoryItem))
            feather->useFeatherPower = [power] { power->UseFeatherPower(); };
    o->SetActive(true);
    return power;
}

// Makes two separate canvases, one for the corner button and one for the menu. The default sorting
// orders are 5 for the button, 6 for the victory panel and 8 for the menu, so the menu sorts after
// both.
GameUI* BuildGameUI(eng::Engine& e, GameEngine& hub, InventoryMenu* inventory) {
    UiLayout L(e, "ui/game_menu.json");
    eng::Object* o = e.CreateObject("Game UI");
    auto* ui = o->AddComponent<GameUI>();
    ui->inventory = inventory;
    // Without a game system the scene targets keep the component's own defaults.
    if (GameSystem* sys = GameSystem::system) {
        ui->titleScene = sys->titleScene;
        ui->editorScene = sys->editorScene;
        ui->worldScene = sys->worldSelect;
        ui->gameScene = sys->gameScene;
    }
    ui->fadeSeconds = L.Number(L.j, "fadeSeconds", ui->fadeSeconds);

    // The corner button.
    const json& b = L.Section(L.j, "button");
    eng::Object* buttonCanvas = e.CreateObject("Menu Button");
    buttonCanvas->AddComponent<eng::Canvas>()->sortingOrder = L.Int(b, "sortingOrder", 5);
    eng::UIImage* face = L.Image("Menu Button Face", buttonCanvas, b);
    auto* press = face->object->AddComponent<eng::Button>();
    press->onClick.AddListener(ui, [ui] { ui->OpenMenu(); });
    ButtonFeedback::Attach(press, Kind::forward);
    auto* fader = buttonCanvas->AddComponent<MenuButton>();
    fader->images = {face};
    fader->distanceThreshold = L.Number(b, "fadeDistance", fader->distanceThreshold);
    fader->fadedOpacity = L.Number(b, "fadedOpacity", fader->fadedOpacity);
    // The button's centre from the view's centre, in world units.
    const eng::Vec2 anchor = L.Vec(b, "anchor", {0, 1}), size = L.Vec(b, "size", {16, 16}),
                    at = L.Vec(b, "position", {6, -6});
    // The layout is 180 by 320 pixels with the origin moved to its centre, and the button's pivot
    // equals its anchor. With the defaults, x is -90 + 6 + 8 = -76 and y is 160 - 6 - 8 = 146,
    // near the top left corner. The next step scales this to world units. It repeats the placing
    // of the face by hand, so a change to the layout size must be made here too.
    const eng::Vec2 px{(anchor.x - 0.5f) * 180 + at.x + (0.5f - anchor.x) * size.x,
                       (anchor.y - 0.5f) * 320 + at.y + (0.5f - anchor.y) * size.y};
    fader->viewOffset = px * GameSystem::pxScale;
    ui->menuButton = buttonCanvas;

    // The menu itself.
    eng::Object* canvas = e.CreateObject("Game Menu");
    canvas->AddComponent<eng::Canvas>()->sortingOrder = L.Int(L.j, "sortingOrder", 8);
    // The group sits on the canvas root, so shade, panel and buttons can be faded as one.
    ui->menuCanvasGroup = canvas->AddComponent<eng::CanvasGroup>();
    auto* shade = canvas->AddComponent<eng::UIImage>();
    shade->color = L.Colour(L.j, "shade", eng::Rgba(0, 0, 0, 0.5f));
    ui->menuCanvas = canvas;
    eng::UIImage* panel = L.Image("Panel", canvas, L.Section(L.j, "panel"));
    // Two handles are kept: menuCanvas is the whole canvas with its shade, and menu is just the
    // panel on it.
    ui->menu = panel->object;
    L.Label("Caption", panel->object, L.Section(L.j, "caption"));
    Stats(L, panel->object, L.Section(L.j, "statistics"));

    const json& carried = L.Section(L.j, "trinkets");
    L.Image("Trinket", panel->object, L.Section(carried, "picture"))->raycastTarget = false;
    ui->trinketCount = L.Label("Trinkets", panel->object, L.Section(carried, "count"));
    const json& f = L.Section(L.j, "feathers");
    // A count of zero or less builds no feather pictures and leaves the list empty.
    const int slots = std::max(0, L.Int(f, "slots", 3));
    const eng::Vec2 first = L.Vec(f, "position", {0, 0});
    const float step = L.Number(f, "spacing", 14);
    for (int i = 0; i < slots; ++i) {
        // Each slot gets a copy of the whole section with only the position replaced, so size and
        // picture are shared. With the defaults the three slots stand at x 0, 14 and 28.
        json s = f;
        s["position"] = {first.x + step * float(i), first.y};
        eng::UIImage* img = L.Image("Feather " + std::to_string(i), panel->object, s);
        img->raycastTarget = false;
        ui->feathers.push_back(img);
    }

    // The key serves both as the button's object name and as its section in the layout, so
    // renaming one here means renaming it in the file.
    struct Choice {
        const char* key;
        std::function<void()> run;
        Kind kind;
    } choices[] = {
        {"resume", [ui] { ui->CloseMenu(); }, Kind::back},
        {"inventory", [ui] { ui->OpenInventory(); }, Kind::forward},
        {"worlds", [ui] { ui->LoadWorldSelect(); }, Kind::forward},
        {"title", [ui] { ui->LoadTitle(); }, Kind::back},
        {"editor", [ui] { ui->LoadEditor(); }, Kind::forward},
        {"abandon", [ui] { ui->AbandonTower(); }, Kind::neutral},
    };
    const json& buttons = L.Section(L.j, "buttons");
    // A button is made only if the layout has its key, so choices can be left out there. They are
    // created in this table's order, not the file's.
    for (Choice& c : choices)
        if (buttons.contains(c.key))
            L.TextButton(c.key, panel->object, L.Section(buttons, c.key), c.run, c.kind);
    // From here on the feather's closeMenu can find the menu through the hub.
    hub.ui = ui;
    return ui;
}

}  // namespace Lyren::Scenes
