/*
 * Turns two JSON layouts into live objects with their components and listeners wired together.
 * Build makes the menu first, then the bag, whose indicator the inventory needs, then the
 * inventory, the notification and the announcer, and stores the last three in the scene hub.
 * Layout reads the values and makes the basic elements, which the other functions combine. Lookups
 * that find nothing give defaults, so a sparse layout still builds, while an entry with a bad
 * item, kind or dye is dropped.
 */
#include "items/ItemsContent.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameEngine.h"
#include "items/Inventory.h"
#include "items/InventoryItemKinds.h"
#include "items/InventoryMenu.h"
#include "items/ItemAnnouncement.h"
#include "items/ItemCounter.h"
#include "items/NewItemIndicator.h"
#include "items/Notification.h"
#include "items/records/ShopItem.h"
#include "menus/carousel/Carousel.h"
#include "sheets/SheetLoader.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/records/DataLibrary.h"

namespace Lyren::ItemsContent {

namespace {

using nlohmann::json;

// A layout's JSON with the helpers that read it. Sections are handed out as references, mostly
// into j, so they hold only while this object lives and j is left unchanged; a listener must not
// capture one.
struct Layout {
    json j;
    std::string file;
    eng::Engine& e;

    const json& Section(const json& in, const char* key) const {
        // Static, since a reference to it is returned: a missing section reads as an empty object,
        // and lookups in it find nothing.
        static const json empty = json::object();
        auto it = in.find(key);
        return it != in.end() && it->is_object() ? *it : empty;
    }
    // A missing key gives the fallback quietly; one of the wrong shape, such as [10] or [1, "a"],
    // gives it with an error.
    eng::Vec2 Vec(const json& in, const char* key, eng::Vec2 fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            return {(*it)[0].get<float>(), (*it)[1].get<float>()};
        eng::LogErrorF("{}: '{}' should be [x, y]", file, key);
        return fallback;
    }
    std::string Text(const json& in, const char* key) const {
        auto it = in.find(key);
        return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // Only whole numbers count: 12 is taken, while 12.0 or "12" gives the fallback.
    int Int(const json& in, const char* key, int fallback) const {
        auto it = in.find(key);
        return it != in.end() && it->is_number_integer() ? it->get<int>() : fallback;
    }
    eng::Rgba Colour(const json& in, const char* key, eng::Rgba fallback) const {
        eng::Rgba c = fallback;
        std::string t = Text(in, key);
        if (!t.empty() && !eng::ParseColour(t, c))
            eng::LogErrorF("{}: '{}' is not a colour: {}", file, key, t);
        return c;
    }
    // The first frame of a picture (a sheet under assets/, named without ".json"); a sliced one
    // when the section gives a border.
    eng::SpritePtr Picture(const json& in, const char* key = "sprite") const {
        std::string path = Text(in, key);
        if (path.empty()) return nullptr;
        const Vanta::Sheet* sheet = Vanta::Sheets::Get("../" + path);
        if (!sheet || sheet->spriteList.empty()) {
            eng::LogErrorF("{}: the picture {} can't be read", file, path);
            return nullptr;
        }
        int border = Int(in, "border", 0);
        if (border <= 0) return sheet->spriteList.front();
        // A copy, because the sheet's own sprite is shared with whatever else shows it, and a
        // border set there would change them all. A border of 4 gives 4 on each side.
        auto s = std::make_shared<eng::Sprite>(*sheet->spriteList.front());
        s->border = {border, border, border, border};
        return s;
    }
    std::vector<eng::SpritePtr> Frames(const json& in, const char* key) const {
        std::string path = Text(in, key);
        const Vanta::Sheet* sheet = path.empty() ? nullptr : Vanta::Sheets::Get("../" + path);
        if (!sheet) {
            eng::LogErrorF("{}: the picture '{}' can't be read", file, path);
            return {};
        }
        return sheet->spriteList;
    }

    // An element placed in its parent: "anchor" (fractions), "size" and "position" (pixels).
    eng::Object* Element(const std::string& name, eng::Object* parent, const json& s) const {
        eng::Object* o = e.CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->Place(
            Vec(s, "anchor", {0.5f, 0.5f}), Vec(s, "size", {0, 0}), Vec(s, "position", {0, 0}));
        return o;
    }
    eng::UIImage* Image(const std::string& name, eng::Object* parent, const json& s) const {
        eng::Object* o = Element(name, parent, s);
        auto* img = o->AddComponent<eng::UIImage>(Picture(s));
        if (Int(s, "border", 0) > 0) img->type = eng::UIImage::Type::Sliced;
        img->color = Colour(s, "colour", eng::Rgba::white());
        return img;
    }
    eng::TextLabel* Label(const std::string& name, eng::Object* parent, const json& s,
                          eng::HAlign h = eng::HAlign::Center) const {
        eng::Object* o = Element(name, parent, s);
        auto* t = o->AddComponent<eng::TextLabel>(Text(s, "text"));
        t->size = Int(s, "textSize", 1);
        t->wrapWidth = Int(s, "wrap", 0);
        t->alignment = {h, Text(s, "align") == "upper" ? eng::VAlign::Upper : eng::VAlign::Middle};
        t->color = Colour(s, "textColour", eng::Rgba::white());
        return t;
    }
    eng::Button* TextButton(const std::string& name, eng::Object* parent, const json& s,
                            eng::TextLabel** caption = nullptr) const {
        eng::UIImage* face = Image(name, parent, s);
        auto* b = face->object->AddComponent<eng::Button>();
        // The caption is a child of the face, so it gets a section of its own: passing on the
        // face's position, say [0, -40], would move it a second time. Only size and text are taken
        // over; text size, wrapping and colour get Label's defaults.
        json full = json::object();
        full["anchor"] = {0.5, 0.5};
        full["size"] = eng::ValueOr(s, "size", json::array({0, 0}), file);
        full["text"] = eng::ValueOr(s, "text", "", file);
        eng::TextLabel* t = Label("Label", face->object, full);
        if (caption) *caption = t;
        return b;
    }
};

// The place in the list becomes the enum value, so its order has to match DyeHandler::Colour:
// "green" is at 2 and gives Colour(2). A name that isn't listed, is empty or differs in letter
// case gives no colour.
std::optional<DyeHandler::Colour> DyeByName(const std::string& name) {
    static const char* names[] = {"red", "blue", "green", "yellow", "purple", "white", "black"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return DyeHandler::Colour(i);
    return std::nullopt;
}

// The first item with exactly this name, or null. The pointer leads into the library's own list,
// so the library has to outlive the entries and its list must stay as it is.
const ShopItem* FindItem(const DataLibrary* lib, const std::string& name) {
    if (!lib) return nullptr;
    for (const ShopItem& i : lib->items)
        if (i.name == name) return &i;
    return nullptr;
}

// Builds one entry under the strip, or returns null after logging why not. The item is looked up
// before any object is made, so that failure leaves nothing behind; the later ones destroy the
// slot already begun.
InventoryItem* Entry(const Layout& L, eng::Object* strip, const json& desc, const DataLibrary* lib,
                     Inventory& inv) {
    std::string kind = L.Text(desc, "kind"), name = L.Text(desc, "item");
    const ShopItem* item = FindItem(lib, name);
    if (!item) {
        eng::LogErrorF("{}: the entry for '{}' names no item of the library; left out", L.file,
                       name);
        return nullptr;
    }
    const json& slot = L.Section(L.j, "slot");
    eng::UIImage* frame = L.Image(name, strip, slot);
    eng::Object* o = frame->object;
    // Off while its parts are added, and still off on return. Start of the dye and feather kinds
    // needs image and item, which are set by then.
    o->SetActive(false);
    InventoryItem* entry = nullptr;
    eng::UIImage* picture = L.Image("Picture", o, L.Section(slot, "picture"));
    if (kind == "dye") {
        auto dye = DyeByName(L.Text(desc, "dye"));
        if (!dye) {
            eng::LogErrorF("{}: the entry for '{}' needs a dye colour", L.file, name);
            L.e.Destroy(o);
            return nullptr;
        }
        auto* d = o->AddComponent<DyeInventoryItem>();
        d->image = picture;
        d->dye = *dye;
        entry = d;
    } else if (kind == "feather") {
        auto* f = o->AddComponent<FeatherInventoryItem>();
        f->image = picture;
        entry = f;
        inv.featherInventoryItem = f;
    } else if (kind == "trinket") {
        entry = o->AddComponent<TrinketInventoryItem>();
        // This kind has no image field and no Start of its own, so the sprite is set at once.
        picture->sprite = item->sprite;
        inv.trinketInventoryItem = entry;
    } else {
        eng::LogErrorF("{}: the entry for '{}' has an unknown kind '{}'; left out", L.file, name,
                       kind);
        L.e.Destroy(o);
        return nullptr;
    }
    entry->item = item;
    entry->sprite = item->sprite;
    entry->indicator = L.Image("New", o, L.Section(slot, "dot"));
    auto* pick = o->AddComponent<eng::Button>();
    pick->onClick.AddListener(entry, [entry] { entry->OnClick(); });
    ButtonFeedback::Attach(pick, ButtonFeedback::ButtonType::neutral);
    return entry;
}

Inventory* BuildInventory(const Layout& L, const DataLibrary* lib, InventoryMenu& menu,
                          NewItemIndicator* indicator) {
    eng::Engine& e = L.e;
    eng::Object* screen = e.CreateObject("Inventory");
    // InventoryMenu::isOpen reads this flag, so the menu starts out closed.
    screen->SetActive(false);
    screen->AddComponent<eng::Canvas>()->sortingOrder = L.Int(L.j, "sortingOrder", 10);
    auto* shade = screen->AddComponent<eng::UIImage>();
    shade->color = L.Colour(L.j, "shade", eng::Rgba(0, 0, 0, 0.5f));
    auto* inv = screen->AddComponent<Inventory>();
    inv->indicator = indicator;

    eng::UIImage* panel = L.Image("Panel", screen, L.Section(L.j, "panel"));
    inv->label = L.Label("Title", panel->object, L.Section(L.j, "title"));
    inv->description = L.Label("Description", panel->object, L.Section(L.j, "description"));

    const json& stripDesc = L.Section(L.j, "strip");
    eng::UIImage* area = L.Image("Strip", panel->object, stripDesc);
    auto* carousel = area->object->AddComponent<Carousel>();
    std::string settings = L.Text(stripDesc, "settings");
    carousel->LoadSettings(settings.empty() ? "ui/carousel.json" : settings);
    eng::Object* wrapper = e.CreateObject("Entries", area->object);
    wrapper->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {0, 0});
    carousel->bookendWrapper = wrapper;
    inv->carousel = carousel;
    // allItems keeps the layout's order, but an entry that couldn't be built is skipped, so places
    // can differ from those in the file: with the second of three left out, the third stands at
    // index 1.
    for (const json& desc : eng::ValueOr(L.j, "entries", json::array(), L.file))
        if (InventoryItem* entry = Entry(L, wrapper, desc, lib, *inv))
            inv->allItems.push_back(entry);

    eng::Button* use =
        L.TextButton("Use", panel->object, L.Section(L.j, "useButton"), &inv->button);
    use->onClick.AddListener(inv, [inv] { inv->UseItem(); });
    ButtonFeedback::Attach(use, ButtonFeedback::ButtonType::forward);
    inv->useButton = use->object;
    eng::Button* back = L.TextButton("Back", panel->object, L.Section(L.j, "backButton"));
    // Goes through the menu rather than just hiding the screen, so that the new-item marks are
    // cleared and the screen is taken off the hub's menus as well.
    back->onClick.AddListener(&menu, [&menu] { menu.Close(); });
    ButtonFeedback::Attach(back, ButtonFeedback::ButtonType::back);

    // InventoryMenu::Start listens to the inventory only if it is set by then, so this has to be
    // done before Start runs.
    menu.inventory = inv;
    menu.screen = screen;
    return inv;
}

// Beside the bag: the picture and count of each item gained, flashed and faded.
void BuildCounter(const Layout& L, eng::Object* canvas) {
    const json& desc = L.Section(L.j, "counter");
    eng::UIImage* back = L.Image("Item Counter", canvas, desc);
    back->raycastTarget = false;
    auto* counter = back->object->AddComponent<ItemCounter>();
    counter->background = back;
    counter->itemImage = L.Image("Picture", back->object, L.Section(desc, "picture"));
    counter->itemImage->raycastTarget = false;
    counter->itemText = L.Label("Count", back->object, L.Section(desc, "count"));
    // Used when the layout gives no curve: full at the start, falling evenly to nothing at the
    // end.
    eng::Curve flash = eng::Curve::Linear(0, 1, 1, 0);
    if (auto it = desc.find("flash"); it != desc.end()) {
        std::string error;
        if (!eng::Curve::FromJson(*it, flash, error))
            eng::LogErrorF("{}: counter: flash: {}", L.file, error);
    }
    counter->flashCurve = flash;
    if (auto sounds = desc.find("sounds"); sounds != desc.end() && sounds->is_object()) {
        // Keyed by item name, which ItemCounter::CollectItem looks up. One bad entry is skipped
        // and the others are kept.
        for (const auto& [item, clip] : sounds->items()) {
            if (!clip.is_string()) {
                eng::LogErrorF("{}: counter: sounds.{} is not a clip name", L.file, item);
                continue;
            }
            if (eng::ClipPtr c = L.e.GetModule<eng::AudioLibrary>().Get(clip.get<std::string>()))
                counter->countClips[item] = c;
        }
    } else if (sounds != desc.end()) {
        eng::LogErrorF("{}: counter: sounds is not an object of clip names by item", L.file);
    }
}

NewItemIndicator* BuildBag(const Layout& L, InventoryMenu& menu) {
    const json& desc = L.Section(L.j, "bag");
    eng::Object* canvas = L.e.CreateObject("Bag");
    // By default the bag is at 5, the inventory at 10 and the notification at 20, so each lies
    // over the one before.
    canvas->AddComponent<eng::Canvas>()->sortingOrder = L.Int(desc, "sortingOrder", 5);
    menu.bag = canvas;
    eng::UIImage* bag = L.Image("Bag Button", canvas, desc);
    auto* bagButton = bag->object->AddComponent<eng::Button>();
    bagButton->onClick.AddListener(&menu, [&menu] { menu.Open(); });
    ButtonFeedback::Attach(bagButton, ButtonFeedback::ButtonType::forward);
    const json& markDesc = L.Section(desc, "mark");
    eng::UIImage* mark = L.Image("New Items", bag->object, markDesc);
    mark->raycastTarget = false;
    // Switched off before the indicator wakes, so the mark starts hidden.
    mark->SetEnabled(false);
    BuildCounter(L, canvas);
    auto* indicator = bag->object->AddComponent<NewItemIndicator>();
    indicator->image = mark;
    auto frames = L.Frames(markDesc, "sprite");
    // Stops at the shorter of the two: with fewer frames than states the remaining states keep
    // what they had, and spare frames are ignored.
    for (size_t i = 0; i < indicator->states.size() && i < frames.size(); ++i)
        indicator->states[i] = frames[i];
    return indicator;
}

// Builds two levels: the root carries the animator and the Notification and ends up active, while
// the panel under it carries what is seen and can be hidden without switching those two off.
Notification* BuildNotification(eng::Engine& e, const std::string& path) {
    Layout L{json::object(), path, e};
    eng::ReadJsonAsset(path, L.j, "notification layout");
    eng::Object* root = e.CreateObject("Notification");
    // Woken once whole, with the animator off until a notification plays: its clips find the
    // panel's objects then.
    root->SetActive(false);
    auto* animator = root->AddComponent<eng::Animator>();
    // Game time stands still while a menu is open, so the animation runs on real time.
    animator->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    auto* n = root->AddComponent<Notification>();
    n->animator = animator;

    eng::Object* panel = e.CreateObject("Panel", root);
    panel->AddComponent<eng::Canvas>()->sortingOrder = L.Int(L.j, "sortingOrder", 20);
    panel->AddComponent<eng::CanvasGroup>();
    auto* shade = panel->AddComponent<eng::UIImage>();
    shade->color = L.Colour(L.j, "shade", eng::Rgba(0, 0, 0, 0.4f));
    n->canvas = panel;
    eng::UIImage* box = L.Image("Box", panel, L.Section(L.j, "box"));
    auto* dismiss = box->object->AddComponent<eng::Button>();
    dismiss->onClick.AddListener(n, [n] { n->OnClick(); });
    ButtonFeedback::Attach(dismiss, ButtonFeedback::ButtonType::neutral);
    n->headerText = L.Label("Header", box->object, L.Section(L.j, "header"));
    n->image = L.Image("Picture", box->object, L.Section(L.j, "picture"));
    n->sublineText = L.Label("Subline", box->object, L.Section(L.j, "subline"));
    if (std::string m = L.Text(L.j, "deerMaterial"); !m.empty())
        n->deerMaterial = eng::Material::Load(eng::Paths::Asset(m));
    if (std::string c = L.Text(L.j, "controller"); !c.empty())
        animator->LoadController(eng::Paths::Asset(c));
    // The order matters: animator and panel are switched off first, so that switching the root on
    // wakes the Notification with nothing showing or playing.
    animator->SetEnabled(false);
    panel->SetActive(false);
    root->SetActive(true);
    return n;
}

}  // namespace

InventoryMenu* Build(eng::Engine& e, GameEngine& hub, const DataLibrary* library,
                     const std::string& inventoryLayout, const std::string& notificationLayout) {
    Layout L{json::object(), inventoryLayout, e};
    eng::ReadJsonAsset(inventoryLayout, L.j, "inventory layout");
    eng::Object* menuObj = e.CreateObject("Inventory Menu");
    // Made before the rest because the listeners of the bag and back buttons hold a reference to
    // it; it has to live as long as those buttons can be tapped.
    auto* menu = menuObj->AddComponent<InventoryMenu>();
    // A missing or unknown key name leaves the menu's default, I.
    if (auto k = eng::KeyFromName(L.Text(L.j, "key"))) menu->key = *k;
    NewItemIndicator* indicator = BuildBag(L, *menu);
    // ItemAnnouncement reaches the indicator and the panel through these two hub fields, not
    // through pointers of its own.
    hub.inventory = BuildInventory(L, library, *menu, indicator);
    hub.notification = BuildNotification(e, notificationLayout);
    hub.itemAnnouncer = hub.object->AddComponent<ItemAnnouncement>();
    return menu;
}

}  // namespace Lyren::ItemsContent
