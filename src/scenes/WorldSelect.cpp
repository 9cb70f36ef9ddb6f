/*
 * Assembles the world selection screen around a WorldMenu, which gets its settings, sprites and
 * wrappers here along with functions that build cards, foreground pieces and creatures on demand.
 * No card is made during the scene's construction; each appears when framePrefab is called. Those
 * functions outlive the builder's local variables, so they capture what they need by value. A card
 * joins two object trees: a rig in the world, whose camera draws into a texture, and an interface
 * branch that shows this texture, with WindowFrame holding pointers into both. Creation order
 * among siblings matters, since later ones stand in front.
 */
#include "scenes/WorldSelect.h"

#include "archer/Wind.h"
#include "creatures/MenuDeer.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "menus/WindowFrame.h"
#include "menus/WorldMenu.h"
#include "scenes/Content.h"
#include "scenes/MenuLayout.h"
#include "scenes/Scenes.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/Block.h"
#include "world/records/DataLibrary.h"
#include "world/scenery/SceneryContent.h"

namespace Lyren {

namespace {

using Scenes::MenuLayout;

eng::Object* Element(eng::Engine& e, const char* name, eng::Object* parent, eng::Vec2 anchor,
                     eng::Vec2 size, eng::Vec2 at) {
    eng::Object* o = e.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Place(anchor, size, at);
    return o;
}

// The section supplies size, place, text and colour, while the anchor and horizontal alignment are
// the caller's choice. Text starts at the top of its box, so extra lines grow downwards.
eng::TextLabel* Label(eng::Engine& e, const char* name, eng::Object* parent, const MenuLayout& L,
                      eng::Vec2 anchor, eng::HAlign h) {
    eng::Object* o = Element(e, name, parent, anchor, L.Vec("size", {120, 10}), L.Vec("at", {}));
    auto* t = o->AddComponent<eng::TextLabel>(L.Text("text"));
    t->alignment = {h, eng::VAlign::Upper};
    t->color = L.Colour("colour", eng::Rgba::white());
    return t;
}

// A picture centred at `at` (pixels from its parent's centre), as large as the sprite.
eng::UIImage* Picture(eng::Engine& e, const char* name, eng::Object* parent,
                      const eng::SpritePtr& s, eng::Vec2 at = {}) {
    // Without a sprite the size is zero but the image is still created, so callers can use its
    // object without a check.
    eng::Vec2 size = s ? eng::Vec2(float(s->rect.width), float(s->rect.height)) : eng::Vec2{};
    eng::Object* o = Element(e, name, parent, {0.5f, 0.5f}, size, at);
    auto* image = o->AddComponent<eng::UIImage>(s);
    // Pictures made here let the pointer through; otherwise the doors would block the preview's
    // button beneath them and the walls would block the strip's drags.
    image->raycastTarget = false;
    return image;
}

// Everything a card needs from the layout, read once and copied into framePrefab.
// BuildWorldSelectScene fills it by position, so the order of the fields must match the
// initialiser there.
struct CardParts {
    eng::SpritePtr window, doors;
    MenuLayout title, bodyLeft, bodyRight, doorText;
    eng::Vec2 previewSize, previewAt, previewCentre;
    int framesToLoad;
    eng::Vec2 doorTextShadow;
};

// One card: the window and the preview seen through it with its own tile map, writer and
// camera in a corner of the world, the doors over it, and the labels.
eng::Object* BuildCard(eng::Engine& e, eng::Object* parent, const CardParts& P, Wind* wind) {
    eng::UIImage* window = Picture(e, "World Card", parent, P.window);
    eng::Object* card = window->object;
    auto* frame = card->AddComponent<WindowFrame>();

    // The rig is created outside the card's own tree, because its contents are drawn by a camera
    // and not on the canvas. Moving or removing the card therefore doesn't carry the rig along;
    // frame->preview is the link to it.
    eng::Object* rig = e.CreateObject("World Preview");
    frame->preview = rig;
    eng::Tilemap* map = TerrainContent::BuildMap(e, rig);
    map->object->localPosition = {Block::size, Block::size, 0};
    frame->writer =
        TerrainContent::BuildScreenWriter(e, map->object, map, nullptr, wind, "Preview Writer");
    frame->writer->framesToLoad = P.framesToLoad;
    frame->backgroundWrapper = e.CreateObject("Background", rig);
    eng::Object* camObj = e.CreateObject("Preview Camera", rig);
    // Relative to the rig, so moving the rig takes map and camera together and the view stays
    // framed on the same part of the map.
    camObj->localPosition = {P.previewCentre.x, P.previewCentre.y, 0};
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->depth = -1;  // drawn before the main picture shows it
    auto target = std::make_shared<eng::RenderTarget>(int(P.previewSize.x), int(P.previewSize.y));
    // The camera holds a bare pointer, while the shared one goes to the sprite of the preview
    // image below. The texture must stay alive for as long as this camera draws into it.
    cam->targetTexture = target.get();
    // Half the view's height in world units, at 100 pixels to a unit: a preview 152 pixels high
    // gives 0.76, so the camera sees 1.52 units from bottom to top.
    cam->orthographicSize = P.previewSize.y / 200;
    frame->camera = cam;

    eng::Object* view = Element(e, "Preview", card, {0.5f, 0.5f}, P.previewSize, P.previewAt);
    view->AddComponent<eng::UIImage>(eng::Sprite::FromTexture(target));
    auto* button = view->AddComponent<eng::Button>();
    frame->feedback = ButtonFeedback::Attach(button, ButtonFeedback::ButtonType::forward);
    view->AddComponent<WorldPreviewButton>()->frame = frame;
    // The name first under the preview: it is the label a tap on the card reads.
    frame->title = Label(e, "Title", view, P.title, {0.5f, 1}, eng::HAlign::Center);

    // Made after the title and as a child of the view, so the doors cover the preview and keep
    // their place relative to it.
    eng::UIImage* doors = Picture(e, "Doors", view, P.doors);
    frame->doors = doors->object;
    auto* doorText = doors->object->AddComponent<WorldDoorText>();
    const eng::Vec2 at = P.doorText.Vec("at", {});
    // Builds one of three copies of the door text, alike but for offset and colour. Their text
    // stays empty here; WorldDoorText receives all three.
    auto layer = [&](const char* name, eng::Vec2 shift, const char* colourKey) {
        eng::Object* o = Element(e, name, doors->object, {0.5f, 0.5f},
                                 P.doorText.Vec("size", {40, 10}), at + shift);
        auto* t = o->AddComponent<eng::TextLabel>();
        t->alignment = {eng::HAlign::Center, eng::VAlign::Middle};
        t->size = P.doorText.Get("textSize", 1);
        t->color = P.doorText.Colour(colourKey, eng::Rgba::white());
        return t;
    };
    // With the default shadow of (1, 1) the dark copy lies at (1, -1) from the text's place and
    // the light one at (-1, 1), giving a raised edge. The face comes last, on top of both.
    doorText->dark = layer("Shadow", {P.doorTextShadow.x, -P.doorTextShadow.y}, "dark");
    doorText->light = layer("Highlight", {-P.doorTextShadow.x, P.doorTextShadow.y}, "light");
    doorText->actual = layer("Face", {}, "actual");
    frame->doorText = doorText;

    frame->bodyLeft =
        Label(e, "Results Captions", card, P.bodyLeft, {0.5f, 0.5f}, eng::HAlign::Left);
    frame->bodyRight = Label(e, "Results", card, P.bodyRight, {0.5f, 0.5f}, eng::HAlign::Right);
    return card;
}

}  // namespace

WorldMenu* BuildWorldSelectScene(eng::Engine& e) {
    Scenes::BuildHub(e);
    const MenuLayout L("ui/worlds.json");
    Scenes::BuildMainCamera(e, L.Colour("background", eng::Rgba::black()));
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
    // The grass in the previews sways in a wind of its own.
    eng::Object* windObj = e.CreateObject("Wind");
    windObj->SetActive(false);
    auto* wind = windObj->AddComponent<Wind>();
    windObj->SetActive(true);
    // Done once for the scene, ahead of any card, because each card builds a map and a writer of
    // its own.
    TerrainContent::RegisterTemplates(e);

    eng::Object* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    // The whole picture takes the drags; they reach the menu from any card too.
    eng::Object* area = e.CreateObject("World Strip", canvas);
    area->AddComponent<eng::RectTransform>()->Stretch();
    // Invisible, but it gives the pointer something to hit between the cards.
    area->AddComponent<eng::UIImage>()->color = eng::Rgba::clear();
    auto* menu = area->AddComponent<WorldMenu>();
    const MenuLayout strip = L.Section("strip");
    menu->windowSprite = strip.Picture("window");
    menu->foregroundSprite = strip.Picture("foreground");
    menu->previewOrigin = eng::Vec3(strip.Vec("previewOrigin", {100, 0}));
    // The spacing should exceed the width a preview camera sees, or one card could show its
    // neighbour's world. The default view is 128 pixels, or 1.28 units, well under 4.
    menu->previewSpacing = eng::Vec3(strip.Vec("previewSpacing", {4, 0}));
    menu->deerSavedFormat = L.Text("savedText", menu->deerSavedFormat);
    std::string error;
    // An absent curve is no error and keeps the menu's own; only one that fails to parse is
    // logged.
    if (strip.j.contains("curve") && !eng::Curve::FromJson(strip.j["curve"], menu->curve, error))
        eng::LogErrorF("{}: strip.curve: {}", L.file, error);
    // Looks the system up at each call instead of capturing it, so a missing system or library
    // leads to ClearColour being asked with null.
    menu->previewBackground = [](Environment::kind k) {
        const GameSystem* sys = GameSystem::system;
        const DataLibrary* lib = sys ? sys->library : nullptr;
        return SceneryContent::ClearColour(lib ? lib->GetEnvironment(k) : nullptr);
    };

    // The cards first: the foreground's creatures stand in front of them.
    eng::Object* windows =
        Element(e, "Cards", area, {0.5f, 0.5f}, {0, 0}, strip.Vec("cardAt", {0, 0}));
    eng::Object* foreground = Element(e, "Foreground", area, {0.5f, 0.5f}, {0, 0}, {});
    menu->windowWrapper = windows;
    menu->foregroundWrapper = foreground;

    const MenuLayout card = L.Section("card");
    CardParts parts{card.Picture("window"),
                    card.Picture("doors"),
                    card.Section("title"),
                    card.Section("bodyLeft"),
                    card.Section("bodyRight"),
                    card.Section("doorText"),
                    card.Vec("previewSize", {128, 152}),
                    card.Vec("previewAt", {0, 18}),
                    card.Vec("previewCentre", {0.96f, 0.6f}),
                    card.Get("framesToLoad", 10),
                    card.Section("doorText").Vec("shadow", {1, 1})};
    // A card without a window picture of its own uses the strip's. This has to come before
    // framePrefab, which copies `parts` as it stands at that point.
    if (!parts.window) parts.window = menu->windowSprite;
    // The parts are copied, but the wind is a plain pointer shared by all cards, so its object
    // must last as long as cards can be built or shown.
    menu->framePrefab = [parts, wind](eng::Engine& en, eng::Object* parent) {
        return BuildCard(en, parent, parts, wind);
    };
    // A piece's place is level with the cards' middle; its picture lies lower, under the
    // creatures that stand before the card.
    const eng::SpritePtr piece = menu->foregroundSprite;
    const eng::Vec2 pieceAt = strip.Vec("foregroundPictureAt", {0, -132});
    menu->foregroundPrefab = [piece, pieceAt](eng::Engine& en, eng::Object* parent) {
        eng::Object* o = Element(en, "Foreground Piece", parent, {0.5f, 0.5f}, {0, 0}, {});
        Picture(en, "Ground", o, piece, pieceAt);
        return o;
    };
    const MenuLayout deer = L.Section("deer");
    const eng::Vec2 deerSize = deer.Vec("size", {20, 20});
    // Place positions the picture's centre, so half the height is added: a creature 20 pixels high
    // is raised by 10, which puts its lower edge at 0.
    menu->deerPrefab = [deerSize](eng::Engine& en, eng::Object* parent) {
        eng::Object* o = en.CreateObject("Rescued Creature", parent);
        // Standing on its place: the picture's feet are the object's position.
        o->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, deerSize, {0, deerSize.y / 2});
        auto* d = o->AddComponent<MenuDeer>();
        d->renderer = o->AddComponent<eng::UIImage>();
        // Creatures stand in front of the cards, and without this they would catch taps meant for
        // the card behind.
        d->renderer->raycastTarget = false;
        return o;
    };

    // The ends of the strip, and the page after the last card.
    const eng::SpritePtr wall = strip.Picture("wall");
    menu->leftWall = Picture(e, "Left Wall", windows, wall)->object;
    // Half a card interval left of the wrapper's origin: an interval of 160 would put the wall at
    // -80. The right wall and the end page stay at the origin here, because their place depends on
    // how many cards there are.
    menu->leftWall->localPosition = {-0.5f * menu->frameInterval(), 0, 0};
    menu->rightWall = Picture(e, "Right Wall", windows, wall)->object;
    const MenuLayout end = L.Section("endPage");
    eng::Object* endPage = Picture(e, "End Page", windows, end.Picture("picture"))->object;
    Label(e, "End Text", endPage, end.Section("text"), {0.5f, 0.5f}, eng::HAlign::Center);
    menu->endPage = endPage;

    const MenuLayout saved = L.Section("saved");
    // A child of the canvas and not of the cards' wrapper, so it keeps its corner when the cards
    // move.
    menu->deerSavedText = Label(e, "Creatures Saved", canvas, saved, {1, 1}, eng::HAlign::Right);
    // The name is tested first, so a layout that sets no icon doesn't ask for a picture at all.
    if (eng::SpritePtr icon = saved.Text("icon").empty() ? nullptr : saved.Picture("icon")) {
        eng::Object* o =
            Element(e, "Saved Icon", canvas, {1, 1},
                    {float(icon->rect.width), float(icon->rect.height)}, saved.Vec("iconAt", {}));
        o->AddComponent<eng::UIImage>(icon)->raycastTarget = false;
    }

    const MenuLayout back = L.Section("back");
    eng::Object* b =
        Element(e, "Back", canvas, {0, 1}, back.Vec("size", {40, 14}), back.Vec("at", {4, -4}));
    // Without a picture the button has no face, but the button and its label are still made.
    if (eng::SpritePtr face = back.Picture("sprite")) {
        // Copied for the sake of the border, which would otherwise be written into a sprite that
        // others may share.
        auto sliced = std::make_shared<eng::Sprite>(*face);
        int border = back.Get("border", 4);
        sliced->border = {border, border, border, border};
        b->AddComponent<eng::UIImage>(sliced)->type = eng::UIImage::Type::Sliced;
    }
    auto* backButton = b->AddComponent<eng::Button>();
    // The system is looked up at the click, not when the scene is built, and a click without one
    // does nothing.
    backButton->onClick.AddListener(b, [] {
        if (GameSystem::system) GameSystem::system->LoadTitleScene();
    });
    ButtonFeedback::Attach(backButton, ButtonFeedback::ButtonType::back);
    eng::Object* bt = e.CreateObject("Label", b);
    // Stretched over the whole button, so the caption stays centred whatever size the layout
    // gives.
    bt->AddComponent<eng::RectTransform>()->Stretch();
    auto* backLabel = bt->AddComponent<eng::TextLabel>(back.Text("text", "Back"));
    backLabel->alignment = {eng::HAlign::Center, eng::VAlign::Middle};

    return menu;
}

}  // namespace Lyren
