/*
 * Builds the level editor: a play view with a painting surface, a scroller with its screens, an
 * archer kept switched off, and a canvas of tools over them. Layout numbers and wording come from
 * one JSON file, with fallbacks in the code. BuildEditorScene sets the order: hub and view, then
 * scroller and archer, then the toolbar, whose tiles and scroller must be filled in before the
 * other panels are built around it. The panels share that toolbar and scroller, and their buttons
 * act through them. The scroller is switched on last.
 */
#include "scenes/Editor.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "archer/Wind.h"
#include "editor/Drawer.h"
#include "editor/EditorToken.h"
#include "editor/EditorToolBar.h"
#include "editor/EditorUI.h"
#include "editor/LevelEditorWindow.h"
#include "editor/MiniMap.h"
#include "editor/PainterInput.h"
#include "editor/TileButton.h"
#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "scenes/Content.h"
#include "scenes/PlayView.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "sheets/AnimationEffectPool.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/TerrainTiles.h"
#include "world/records/DataLibrary.h"
#include "world/records/ScriptableWorld.h"
#include "world/scenery/SceneryContent.h"

namespace Lyren {

namespace {
using nlohmann::json;
const char* kFile = "ui/editor.json";
constexpr int kWriters = 5;
// The archer's input in front of the painting surface, both in front of the archer.
constexpr float kPaintZ = -4;

// Parsed on first use and kept for the life of the program. If the file can't be read, the object
// stays empty and the fallbacks in the builders shape the whole editor.
const json& Layout() {
    static const json j = [] {
        json parsed = json::object();
        eng::ReadJsonAsset(kFile, parsed, "editor layout");
        return parsed;
    }();
    return j;
}

// Returns a reference into `j`, or to a shared empty object when the key is missing or isn't an
// object. Callers keep the reference, so `j` must outlive them, as Layout's static does. Calls can
// be nested without checks in between.
const json& Section(const json& j, const char* key) {
    static const json empty = json::object();
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

// A missing key gives the fallback quietly, a value that can't be converted is logged. The
// fallback's type decides the conversion: with 2.f a stored 2.5 stays 2.5, while with a whole
// number such as 4 it would be cut to 2.
template <class T>
T Field(const json& j, const char* key, T fallback) {
    try {
        return j.value(key, fallback);
    } catch (const json::exception&) {
        eng::LogErrorF("{}: '{}' has the wrong type", kFile, key);
        return fallback;
    }
}

// Both numbers count or neither does: [178, "22"] is logged and gives the whole fallback, not 178
// with the fallback's second number.
eng::Vec2 Pair(const json& j, const char* key, eng::Vec2 fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        eng::LogErrorF("{}: '{}' should be two numbers", kFile, key);
        return fallback;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// The wording also becomes the name of the button's object, so changing a text in the layout file
// changes the name that the button is found by.
std::string Text(const char* key, const std::string& fallback) {
    return Field<std::string>(Section(Layout(), "texts"), key, fallback);
}

// A sheet that failed to load or is too short gives null here, so the parts are still built,
// without that picture.
eng::SpritePtr Frame(const std::vector<eng::SpritePtr>& frames, size_t i) {
    return i < frames.size() ? frames[i] : nullptr;
}

// The built-in world the editor works on while no screen file was chosen: it lasts as long as
// the program, so what is stored into it is there when the editor is opened again.
ScriptableWorld& EditorWorld() {
    // Handed out by reference because the scroller is given its address; static storage keeps that
    // address good from one visit to the editor to the next.
    static ScriptableWorld asset = [] {
        ScriptableWorld a;
        a.GUID = "editor-world";
        a.world = std::make_shared<World>("new editor world");
        a.world->environment = Environment::kind::Forest;
        return a;
    }();
    return asset;
}

// A button named for the script and the reader of the scene, drawn as a framed icon: the name
// is carried by a label that isn't drawn.
eng::Button* IconButton(eng::Engine& e, eng::Object* parent, const std::string& name,
                        eng::SpritePtr frame, eng::SpritePtr icon, eng::Vec2 size, eng::Vec2 at,
                        eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::Object* o = e.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Place(anchor, size, at);
    auto* img = o->AddComponent<eng::UIImage>(std::move(frame));
    // Sliced drawing leaves the border set in LoadArt at its own size, so one small frame fits
    // buttons of different sizes.
    img->type = eng::UIImage::Type::Sliced;
    auto* button = o->AddComponent<eng::Button>();
    ButtonFeedback::Attach(button, ButtonFeedback::ButtonType::neutral);
    eng::Object* iconObj = e.CreateObject("Icon", o);
    iconObj->AddComponent<eng::RectTransform>()->Stretch(3);
    // The icon and the name lie over the button, so neither takes the pointer; it reaches the
    // framed image beneath, which belongs to the button.
    iconObj->AddComponent<eng::UIImage>(std::move(icon))->raycastTarget = false;
    eng::Object* nameObj = e.CreateObject("Name", o);
    nameObj->AddComponent<eng::RectTransform>()->Stretch();
    auto* label = nameObj->AddComponent<eng::TextLabel>(name);
    label->color = eng::Rgba::clear();
    label->raycastTarget = false;
    return button;
}

// Here the label is drawn, and the same text names the object. Two buttons given the same text
// under one parent would therefore share a name.
eng::Button* TextButton(eng::Engine& e, eng::Object* parent, const std::string& text,
                        eng::SpritePtr frame, eng::Vec2 size, eng::Vec2 at, eng::Vec2 anchor) {
    eng::Object* o = e.CreateObject(text, parent);
    o->AddComponent<eng::RectTransform>()->Place(anchor, size, at);
    auto* img = o->AddComponent<eng::UIImage>(std::move(frame));
    img->type = eng::UIImage::Type::Sliced;
    auto* button = o->AddComponent<eng::Button>();
    ButtonFeedback::Attach(button, ButtonFeedback::ButtonType::neutral);
    eng::Object* label = e.CreateObject("Label", o);
    label->AddComponent<eng::RectTransform>()->Stretch();
    label->AddComponent<eng::TextLabel>(text)->alignment = {eng::HAlign::Center,
                                                            eng::VAlign::Middle};
    return button;
}

// The pictures shared by all the editor's panels, loaded once per scene. Any of them may be null
// or empty when its sheet is missing.
struct Art {
    eng::SpritePtr button, panel;
    std::vector<eng::SpritePtr> icons, nodes, frameH, frameV;
    eng::SpritePtr Icon(const char* name) const {
        // The order must match the frames of the icon sheet, because the place in this list is the
        // frame's index: "play" is frame 2 and "menu" frame 6. A new icon needs its name at the
        // same place. A name not listed gives null.
        static const char* order[] = {"eraser", "window", "play", "pause",
                                      "undo",   "redo",   "menu", "tiles"};
        for (size_t i = 0; i < std::size(order); ++i)
            if (std::string_view(order[i]) == name) return Frame(icons, i);
        return nullptr;
    }
};

// Loads each sheet by itself, so one that fails leaves its own pictures out and the rest in.
Art LoadArt() {
    Art a;
    auto button = Scenes::LoadFrames("sheets/editor/editor_button");
    if (!button.empty()) {
        // The border goes on a copy, so the frame that was loaded stays unchanged.
        auto s = std::make_shared<eng::Sprite>(*button[0]);
        const int b = Field(Section(Layout(), "art"), "buttonBorder", 4);
        s->border = {b, b, b, b};
        a.button = s;
    }
    auto panel = Scenes::LoadFrames("sheets/editor/editor_panel");
    if (!panel.empty()) {
        auto s = std::make_shared<eng::Sprite>(*panel[0]);
        const int b = Field(Section(Layout(), "art"), "panelBorder", 5);
        s->border = {b, b, b, b};
        a.panel = s;
    }
    a.icons = Scenes::LoadFrames("sheets/editor/editor_icons");
    a.nodes = Scenes::LoadFrames("sheets/editor/minimap_node");
    a.frameH = Scenes::LoadFrames("sheets/editor/window_frame_h");
    a.frameV = Scenes::LoadFrames("sheets/editor/window_frame_v");
    return a;
}

// Creates the toolbar component and hands it back through `bar`, which the windows, drawer and
// menu builders need; it has to run before them. The buttons sit on a child layer, so the
// component's own object can stay active when that layer is hidden.
void BuildToolbar(eng::Engine& e, eng::Object* canvas, EditorToolBar*& bar, const Art& art) {
    const json& t = Section(Layout(), "toolbar");
    eng::Object* o = e.CreateObject("Toolbar", canvas);
    const eng::Vec2 size = Pair(t, "size", {178, 22});
    o->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, size);
    bar = o->AddComponent<EditorToolBar>();
    bar->dodgeHeight = Field(t, "dodgeHeight", bar->dodgeHeight);
    bar->dodgeReach = Field(t, "dodgeReach", bar->dodgeReach);
    // Set after the tuned height is read, so the bar starts at the height from the file and not at
    // the component's default.
    o->localPosition = {0, bar->dodgeHeight, 0};
    eng::Object* layer = e.CreateObject("Toolbar Buttons", o);
    layer->AddComponent<eng::RectTransform>()->Stretch();
    auto* back = layer->AddComponent<eng::UIImage>(art.panel);
    back->type = eng::UIImage::Type::Sliced;
    bar->toolbarCanvas = layer;

    const eng::Vec2 button = Pair(t, "button", {20, 20});
    const float gap = Field(t, "spacing", 2.f);
    // The row fills from the left, measured from the bar's middle. With the fallback numbers the
    // first button is centred at -89 + 3 + 10 = -76, and each further one lies 20 + 2 = 22 to the
    // right, the seventh at 56.
    float x = -(size.x / 2) + Field(t, "inset", 3.f) + button.x / 2;
    auto next = [&](const std::string& name, eng::SpritePtr icon) {
        eng::Button* b = IconButton(e, layer, name, art.button, std::move(icon), button, {x, 0});
        x += button.x + gap;
        return b;
    };
    bar->blockBrush = next(Text("ground", "Ground"), nullptr);
    // The toolbar was created just above and BuildEditorScene gives it its marker tile afterwards,
    // so this icon's picture is set again there.
    bar->indicatorBrush = next(Text("marker", "Marker"), TileSprite(bar->indicatorTile));
    bar->emptyBrush = next(Text("eraser", "Eraser"), art.Icon("eraser"));
    eng::Button* windows = next(Text("windows", "Windows"), art.Icon("window"));
    bar->playPauseButton = next(Text("play", "Play"), art.Icon("play"));
    eng::Button* undo = next(Text("undo", "Undo"), art.Icon("undo"));
    eng::Button* redo = next(Text("redo", "Redo"), art.Icon("redo"));
    bar->playSprite = art.Icon("play");
    bar->pauseSprite = art.Icon("pause");
    // The play button's face is its icon.
    bar->playPauseButton->object->Find("Icon")->name = "Face";

    bar->blockBrush->onClick.AddListener(bar, [bar] { bar->SetBlockBrush(); });
    bar->indicatorBrush->onClick.AddListener(bar, [bar] { bar->SetIvyBrush(); });
    bar->emptyBrush->onClick.AddListener(bar, [bar] { bar->SetEraserBrush(); });
    windows->onClick.AddListener(bar, [bar] { bar->ToggleEditWindowMode(); });
    bar->playPauseButton->onClick.AddListener(bar, [bar] { bar->TogglePlayPause(); });
    undo->onClick.AddListener(bar, [bar] { bar->Undo(); });
    redo->onClick.AddListener(bar, [bar] { bar->Redo(); });
}

// Makes one frame for each side of the view, all on a layer that the toolbar holds. Each frame is
// an empty object with the window component, and its handle is a child that carries the picture
// and takes the pointer.
void BuildWindows(eng::Engine& e, eng::Object* canvas, EditorToolBar* bar, ScreenScroller* scroller,
                  const Art& art) {
    const json& w = Section(Layout(), "windows");
    eng::Object* layer = e.CreateObject("Window Frames", canvas);
    layer->AddComponent<eng::RectTransform>()->Stretch();
    bar->windowCanvas = layer;
    bar->windowsTransform = layer;
    // What differs between the four sides: the layout key, the direction the window faces into the
    // view, the fallback places, and whether it stands on a side wall.
    struct Side {
        const char* key;
        Helpers::Direction dir;
        eng::Vec2 at, image;
        bool across;
    };
    // Each frame's place puts its window row on its wall; its picture lies inside the view.
    const Side sides[] = {
        {"top", Helpers::Direction::down, {0, 1.6f}, {0, -16}, false},
        {"bottom", Helpers::Direction::up, {0, -1.6f}, {0, 16}, false},
        {"right", Helpers::Direction::left, {0.96f, 0}, {-16, 0}, true},
        {"left", Helpers::Direction::right, {-0.96f, 0}, {16, 0}, true},
    };
    for (const Side& s : sides) {
        const json& side = Section(w, s.key);
        eng::Object* frame = e.CreateObject(std::string("Window ") + s.key, layer);
        frame->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {0, 0});
        // This place goes straight into localPosition, while the picture's offset below goes
        // through Place. Their fallbacks differ in scale, 1.6 against 16, so numbers can't be
        // moved from one to the other.
        const eng::Vec2 at = Pair(side, "at", s.at);
        frame->localPosition = {at.x, at.y, 0};
        auto* win = frame->AddComponent<LevelEditorWindow>();
        win->direction = s.dir;
        win->toolBar = bar;
        win->scroller = scroller;
        win->canvas = layer;
        win->slide = Field(side, "slide", win->slide);
        eng::Object* handle = e.CreateObject("Handle", frame);
        // Frames on the left and right walls are tall and take the vertical picture; those at the
        // top and bottom are wide and take the horizontal one.
        const eng::Vec2 size = s.across ? eng::Vec2(32, 96) : eng::Vec2(96, 32);
        handle->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, size,
                                                          Pair(side, "image", s.image));
        win->image =
            handle->AddComponent<eng::UIImage>(Frame(s.across ? art.frameV : art.frameH, 0));
        handle->AddComponent<WindowButton>()->window = win;
        bar->windows.push_back(win);
    }
    // The frames start hidden. They are switched off through their shared layer, which the toolbar
    // already holds as its window canvas.
    layer->SetActive(false);
}

// Copies tile pointers out of `bar` while it runs, so the toolbar's ground, marker and window
// tiles must be set before the call. The scroller is used later, when an environment button is
// pressed.
void BuildDrawer(eng::Engine& e, eng::Object* canvas, EditorToolBar* bar, ScreenScroller* scroller,
                 const Art& art) {
    const json& d = Section(Layout(), "drawer");
    const eng::Vec2 size = Pair(d, "size", {40, 150});
    eng::Object* panel = e.CreateObject("Tile Drawer", canvas);
    panel->AddComponent<eng::RectTransform>()->Place({0, 0.5f}, size);
    auto* back = panel->AddComponent<eng::UIImage>(art.panel);
    back->type = eng::UIImage::Type::Sliced;
    auto* drawer = panel->AddComponent<Drawer>();
    const eng::Vec2 closed = Pair(d, "closed", {-0.4f, 0}), open = Pair(d, "open", {0, 0});
    drawer->closedPos = {closed.x, closed.y, 0};
    drawer->openPos = {open.x, open.y, 0};
    drawer->duration = Field(d, "seconds", drawer->duration);
    // The panel is put at the closed place by hand, so that it agrees with the drawer before the
    // first toggle.
    panel->localPosition = drawer->closedPos;
    eng::Object* content = e.CreateObject("Tiles", panel);
    content->AddComponent<eng::RectTransform>()->Stretch();
    drawer->contentCanvases.push_back(content);

    const eng::Vec2 button = Pair(d, "button", {16, 16});
    const float gap = Field(d, "spacing", 2.f);
    // Tiles fill two columns from the top. With the fallback numbers the first row is at 75 - 4 -
    // 8 = 63 and the columns at -9 and 9; each full row moves y down by 18, so the second row is
    // at 45.
    float y = size.y / 2 - Field(d, "inset", 4.f) - button.y / 2;
    int column = 0;
    auto place = [&](const std::string& name, eng::TileBase* tile, auto onClick) {
        const float x = column == 0 ? -button.x / 2 - gap / 2 : button.x / 2 + gap / 2;
        // A null tile stands for the eraser and is the case that gets an icon here; the others
        // pass their tile to the TileButton below.
        eng::Button* b = IconButton(e, content, name, art.button,
                                    tile ? nullptr : art.Icon("eraser"), button, {x, y});
        auto* tb = b->object->AddComponent<TileButton>();
        tb->button = b;
        tb->tile = tile;
        b->onClick.AddListener(b->object, onClick);
        if (++column == 2) {
            column = 0;
            y -= button.y + gap;
        }
    };
    place(Text("drawerGround", "Ground tile"), bar->tile, [bar] { bar->SetBlockBrush(); });
    place(Text("drawerMarker", "Marker tile"), bar->indicatorTile, [bar] { bar->SetIvyBrush(); });
    place(Text("drawerWindow", "Window tile"), bar->windowTile, [bar] {
        bar->SetBlockBrush();
        // Written after SetBlockBrush, so the window tile is what stays selected whatever that
        // call chose.
        bar->selectedTile = bar->windowTile;
    });
    place(Text("drawerEraser", "Eraser tile"), nullptr, [bar] { bar->SetEraserBrush(); });
    // Starts the environments on a fresh row. The four tiles above fill two rows exactly, so this
    // step matters once an odd number is placed before it.
    if (column) {
        column = 0;
        y -= button.y + gap;
    }
    // One per environment: the world's look, which the screens are written again with.
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    // The index doubles as the environment's kind, so the library's list must keep the order of
    // that enum. Each button also keeps a pointer into the list, which therefore mustn't be
    // rebuilt while this scene stands. Without a library the loop doesn't run.
    for (int k = 0; lib && k < int(lib->environments.size()); ++k) {
        const Environment* env = &lib->environments[size_t(k)];
        place(env->rule, TerrainTiles::Get(env->rule), [bar, scroller, env, k] {
            if (!scroller->world) return;
            // The screens are saved while they still stand and before the world's environment
            // changes; further down they are unloaded and set up again. Moving the save below the
            // unloading would put the painted work at risk.
            scroller->SaveScreens();
            scroller->world->environment = Environment::kind(k);
            scroller->environment = env;
            bar->tile = TerrainTiles::Get(env->rule);
            bar->selectedTile = bar->tile;
            if (bar->blockBrush)
                if (eng::Object* icon = bar->blockBrush->object->Find("Icon"))
                    icon->GetComponent<eng::UIImage>()->sprite = TileSprite(bar->tile);
            // Undo steps made before the switch belong to screens that are about to be unloaded,
            // so they aren't carried over.
            bar->history.Clear();
            scroller->UnloadScreens();
            scroller->SetupScreens();
            scroller->MakeBackground();
        });
    }
    // This button is a child of the canvas and not of the panel, so it stays in place and within
    // reach while the drawer slides.
    IconButton(e, canvas, Text("tiles", "Tiles"), art.button, art.Icon("tiles"), button,
               Pair(d, "toggle", {10, -60}), {0, 0.5f})
        ->onClick.AddListener(panel, [drawer] { drawer->Toggle(); });
}

// Places the map and gives it a function for making its nodes. No node is made here; the map calls
// the function when it needs one.
void BuildMiniMap(eng::Engine& e, eng::Object* canvas, ScreenScroller* scroller, const Art& art) {
    const json& m = Section(Layout(), "miniMap");
    eng::Object* o = e.CreateObject("Mini Map", canvas);
    o->AddComponent<eng::RectTransform>()->Place({1, 0.5f}, Pair(m, "size", {8, 80}),
                                                 Pair(m, "at", {-2, 0}));
    auto* map = o->AddComponent<MiniMap>();
    map->scroller = scroller;
    map->maxNodes = Field(m, "maxNodes", map->maxNodes);
    const eng::Vec2 node = Pair(m, "node", {8, 5});
    const float gap = Field(m, "spacing", 1.f);
    eng::SpritePtr on = Frame(art.nodes, 0), off = Frame(art.nodes, 1);
    // Everything is captured by value because the function outlives this call; the layout numbers
    // and the two pictures would otherwise be gone.
    map->node = [map, node, gap, on, off](eng::Engine& en, eng::Object* parent) {
        eng::Object* n = en.CreateObject("Node", parent);
        // The height comes from the map's `building` at the moment of the call, so the map must
        // set it to the node's index first. With the fallback numbers node 0 is at 0 and node 3 at
        // 3 * (5 + 1) = 18, counted from the bottom.
        n->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, node,
                                                     {0, float(map->building) * (node.y + gap)});
        auto* c = n->AddComponent<MiniMapNode>();
        c->renderer = n->AddComponent<eng::UIImage>(off);
        c->renderer->raycastTarget = false;
        c->selected = on;
        c->deselected = off;
        return n;
    };
}

// The menu component sits on an object that covers the canvas, with the opening button and the
// panel as its two children. The panel can thus be hidden without taking the button or the
// component with it.
EditorUI* BuildMenu(eng::Engine& e, eng::Object* canvas, EditorToolBar* bar,
                    ScreenScroller* scroller, const Art& art) {
    const json& m = Section(Layout(), "menu");
    eng::Object* o = e.CreateObject("Editor Menu", canvas);
    o->AddComponent<eng::RectTransform>()->Stretch();
    auto* ui = o->AddComponent<EditorUI>();
    ui->scroller = scroller;
    ui->toolBar = bar;
    ui->libraryScene = Scenes::kScreenLibrary;
    ui->editorScene = Scenes::kEditor;

    eng::Button* open =
        IconButton(e, o, Text("menu", "Menu"), art.button, art.Icon("menu"),
                   Pair(m, "button", {18, 18}), Pair(m, "buttonAt", {-3, -3}), {1, 1});
    ui->menuButton = open->object;
    open->onClick.AddListener(o, [ui] { ui->OpenMenu(); });

    eng::Object* panel = e.CreateObject("Menu Panel", o);
    const eng::Vec2 size = Pair(m, "size", {140, 170});
    panel->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, size);
    auto* back = panel->AddComponent<eng::UIImage>(art.panel);
    back->type = eng::UIImage::Type::Sliced;
    ui->menu = panel;
    const eng::Vec2 item = Pair(m, "item", {120, 16});
    const float gap = Field(m, "spacing", 4.f);
    // Entries hang from the panel's top edge, so y runs negative. With the fallback numbers they
    // are at -10, -30 and so on, the eighth at -150 in a panel 170 high; a further entry needs a
    // taller panel or a smaller step.
    float y = -Field(m, "top", 10.f);
    // Each entry has a key for its wording in the layout file, a fallback text and an action. The
    // order of the calls is the order on the panel.
    auto add = [&](const char* key, const char* fallback, auto action) {
        TextButton(e, panel, Text(key, fallback), art.button, item, {0, y}, {0.5f, 1})
            ->onClick.AddListener(panel, action);
        y -= item.y + gap;
    };
    add("storeWorld", "Store in world", [ui] { ui->Save(); });
    add("storeFile", "Store screen file", [ui] { ui->SaveToFile(); });
    add("exportText", "Export as text", [ui] { ui->ExportText(); });
    add("importText", "Import text", [ui] { ui->ImportText(); });
    add("library", "Screen library", [ui] { ui->LoadLibrary(); });
    add("saveExit", "Store and exit", [ui] { ui->SaveAndExit(); });
    add("exit", "Exit without storing", [ui] { ui->ExitWithoutSaving(); });
    add("close", "Close", [ui] { ui->CloseMenu(); });
    panel->SetActive(false);
    return ui;
}

}  // namespace

// Works without a game system or a library too: the environment is then null, the ground tile is
// null, and the drawer shows no environments.
EditorSceneLinks BuildEditorScene(eng::Engine& e) {
    // The hub comes first because the game system is looked up right after it, and the library and
    // the sounds are taken from there.
    Scenes::BuildHub(e);
    GameSystem* sys = GameSystem::system;
    const DataLibrary* lib = sys ? sys->library : nullptr;
    // A screen chosen in the library opens alone in a world of its own; otherwise the editor's
    // world.
    const bool fromFile = !EditorToken::screenPath.empty();
    ScriptableWorld& asset = EditorWorld();
    // A chosen screen file starts with the forest look; the editor's own world keeps the
    // environment it had when it was last left.
    const Environment::kind kind = fromFile ? Environment::kind::Forest : asset.world->environment;
    const Environment* env = lib ? lib->GetEnvironment(kind) : nullptr;

    const Scenes::PlayView view = Scenes::BuildPlayView(e, SceneryContent::ClearColour(env));
    eng::Object* camObj = view.camObj;
    GameCamera* gameCam = view.gameCam;
    GameEngine* hub = view.hub;

    // The painting surface rides with the camera over the whole view, behind the capture.
    eng::Object* surface = e.CreateObject("Painting Surface", camObj);
    // The surface is a child of the camera, so the camera's own depth is taken off. For a camera
    // at z -10 the offset is -4 + 10 = 6, which puts the surface at -4 in the world.
    surface->localPosition = {0, 0, kPaintZ - camObj->localPosition.z};
    auto* paintBox = surface->AddComponent<eng::BoxCollider2D>();
    paintBox->size = GameEngine::camSize();
    paintBox->isTrigger = true;
    auto* painter = surface->AddComponent<PainterInput>();

    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
    e.CreateObject("Animation Effects")->AddComponent<Vanta::AnimationEffectPool>();
    eng::Object* windObj = e.CreateObject("Wind");
    // Switched off while `singleton` is set, so the flag is already in place when the wind is
    // switched on.
    windObj->SetActive(false);
    auto* wind = windObj->AddComponent<Wind>();
    wind->singleton = true;
    windObj->SetActive(true);

    TerrainContent::RegisterTemplates(e);
    SceneryContent::RegisterTemplates(e);
    eng::Object* scrollerObj = e.CreateObject("Screen Scroller");
    // Off until the last step of this function, so that it doesn't start before its world,
    // screens, archer and toolbar are linked.
    scrollerObj->SetActive(false);
    auto* scroller = scrollerObj->AddComponent<ScreenScroller>();
    // With a screen file the field is left alone, so the editor's lasting world isn't touched by
    // what is done to that file.
    if (!fromFile) scroller->scriptableWorld = &asset;
    Scenes::BuildScrollerScreens(e, *scroller, env, gameCam, wind, kWriters);

    eng::Object* archerObj = ArcherContent::BuildArcher(e);
    ArcherContent::BuildGuide(e);
    auto* archer = archerObj->GetComponent<Archer>();
    scroller->lyren = archer;
    hub->archer = archer;
    hub->archerObject = archerObj;
    hub->scroller = scroller;
    // It comes in when play starts.
    archerObj->SetActive(false);

    const Art art = LoadArt();
    eng::Object* canvas = e.CreateObject("Editor Canvas");
    canvas->AddComponent<eng::Canvas>();
    EditorToolBar* bar = nullptr;
    {
        // The tiles are known before the buttons that show them are made.
        const TerrainContent::Tuning& tuning = TerrainContent::GetTuning();
        eng::TileBase* marker = TerrainTiles::Get(tuning.solutionTile);
        eng::TileBase* window = TerrainTiles::Get(tuning.windowTile);
        BuildToolbar(e, canvas, bar, art);
        bar->indicatorTile = marker;
        bar->windowTile = window;
        if (eng::Object* icon = bar->indicatorBrush->object->Find("Icon"))
            icon->GetComponent<eng::UIImage>()->sprite = TileSprite(marker);
        // Without an environment there is no ground tile, and the toolbar starts with nothing
        // selected.
        bar->tile = env ? TerrainTiles::Get(env->rule) : nullptr;
        bar->selectedTile = bar->tile;
    }
    bar->scroller = scroller;
    // The capture lies in front of the painting surface and would take the pointer from it. It
    // starts switched off for painting, and the toolbar holds it so that it can be brought back
    // for play.
    bar->playerInput = view.capture->object;
    view.capture->object->SetActive(false);
    painter->toolBar = bar;
    BuildWindows(e, canvas, bar, scroller, art);
    // Must follow the lines that fill in the toolbar's tiles: the drawer's buttons copy those
    // pointers as they are made and would otherwise keep null ones.
    BuildDrawer(e, canvas, bar, scroller, art);
    BuildMiniMap(e, canvas, scroller, art);
    EditorUI* ui = BuildMenu(e, canvas, bar, scroller, art);

    const json& sounds = Section(Layout(), "sounds");
    // Without a sound hub the toolbar's clips keep their starting values and the editor is built
    // all the same.
    if (sys && sys->sound) {
        bar->a_brush = sys->sound->Clip(Field<std::string>(sounds, "brush", "editor_brush"));
        bar->a_play = sys->sound->Clip(Field<std::string>(sounds, "play", "editor_play"));
        bar->a_pause = sys->sound->Clip(Field<std::string>(sounds, "pause", "editor_pause"));
        bar->a_undo = sys->sound->Clip(Field<std::string>(sounds, "undo", "editor_undo"));
        bar->a_window = sys->sound->Clip(Field<std::string>(sounds, "window", "editor_window"));
    }
    // Everything the scroller points to is now in place, so it may start.
    scrollerObj->SetActive(true);
    return {bar, ui, scroller};
}

}  // namespace Lyren
