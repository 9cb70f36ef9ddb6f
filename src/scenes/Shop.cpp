/*
 * Builds the shop as a tree of UI objects from a JSON layout and returns the ShopMenu that runs
 * it. BuildShop reads the file into one Layout, whose readers give a fallback for an absent or
 * wrongly typed value, and passes it through BuildCounter, BuildWares and BuildControls, which
 * store in the ShopMenu what it must reach later. Order counts: the story item is looked up before
 * the wares, since it decides which ware gets the reward button, and the carousel exists before
 * the arrows that drive it. Pictures and sounds not found are gathered on the way and logged at
 * the end.
 */
#include "scenes/Shop.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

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
#include "items/OfferBar.h"
#include "items/ShopItemButton.h"
#include "items/ShopMenu.h"
#include "items/records/ShopItem.h"
#include "menus/carousel/Carousel.h"
#include "sheets/SheetLoader.h"
#include "story/text/TextContent.h"
#include "story/text/TextEngine.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/records/DataLibrary.h"

namespace Lyren::Scenes {

namespace {

using nlohmann::json;

// Reads the layout's values, each with the value to keep when it is absent or wrong, and gathers
// the pictures and sounds that aren't there yet so they are named once.
struct Layout {
    Layout(std::string f, eng::Engine& en) : file(std::move(f)), e(en) {}

    // Starts as an empty object, on which every lookup misses and so yields its fallback.
    json j = json::object();
    std::string file;
    eng::Engine& e;
    std::vector<std::string> missingPictures, missingSounds;

    // Returns a reference into `in`, or to one shared empty object when the key is absent or holds
    // something else, so calls can be nested without checks. The reference is good only while `in`
    // is left unchanged.
    const json& Section(const json& in, const char* key) const {
        static const json empty = json::object();
        auto it = in.find(key);
        return it != in.end() && it->is_object() ? *it : empty;
    }
    // An absent key gives the fallback silently, as leaving a value out is normal; only a value of
    // the wrong type is logged. The other readers keep the same rule.
    std::string Text(const json& in, const char* key, const std::string& fallback = "") const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_string()) return it->get<std::string>();
        eng::LogErrorF("{}: '{}' should be a text", file, key);
        return fallback;
    }
    // Only numbers written without a fraction count: 3 is taken, while 3.0 is a floating value in
    // JSON, so it is logged and the fallback used.
    int Int(const json& in, const char* key, int fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_number_integer()) return it->get<int>();
        eng::LogErrorF("{}: '{}' should be a whole number", file, key);
        return fallback;
    }
    // Unlike Int, this takes both kinds of number, so 3 and 3.0 give the same result.
    float Number(const json& in, const char* key, float fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_number()) return it->get<float>();
        eng::LogErrorF("{}: '{}' should be a number", file, key);
        return fallback;
    }
    // Both parts must be right or neither is used: [4, 8] gives {4, 8}, while [4] and [4, "8"] are
    // logged and give the whole fallback.
    eng::Vec2 Vec(const json& in, const char* key, eng::Vec2 fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            return {(*it)[0].get<float>(), (*it)[1].get<float>()};
        eng::LogErrorF("{}: '{}' should be [x, y]", file, key);
        return fallback;
    }
    eng::Rgba Colour(const json& in, const char* key, eng::Rgba fallback) const {
        eng::Rgba c = fallback;
        std::string t = Text(in, key);
        if (!t.empty() && !eng::ParseColour(t, c)) {
            // The fallback is returned here instead of c, so the result doesn't depend on what a
            // failed parse left in c.
            eng::LogErrorF("{}: '{}' is not a colour: {}", file, key, t);
            return fallback;
        }
        return c;
    }

    // The first frame of a sheet of assets/sheets, sliced with `border` pixels kept whole; null
    // when the sheet isn't there yet (noted) or can't be read (logged by the sheet loader).
    eng::SpritePtr Picture(const std::string& sheet, int border) {
        if (sheet.empty()) return nullptr;
        // The file is looked for before the sheet is asked for, so an absent one lands in the list
        // for ReportMissing instead of failing in the loader. The list takes each name once,
        // however many elements use the sheet.
        if (!eng::Paths::Exists(eng::Paths::Asset("sheets/" + sheet + ".json"))) {
            if (std::find(missingPictures.begin(), missingPictures.end(), sheet) ==
                missingPictures.end())
                missingPictures.push_back(sheet);
            return nullptr;
        }
        const Vanta::Sheet* s = Vanta::Sheets::Get(sheet);
        if (!s || s->spriteList.empty()) return nullptr;
        if (border <= 0) return s->spriteList.front();
        // The border goes on a copy, because the sheet's own sprite is shared with whoever else
        // draws it and would be sliced for them too.
        auto sliced = std::make_shared<eng::Sprite>(*s->spriteList.front());
        sliced->border = {border, border, border, border};
        return sliced;
    }
    // The name is checked against the known clips first, so an absent sound is noted for
    // ReportMissing and comes back as null, just like a sound the layout doesn't name.
    eng::ClipPtr Sound(const json& in, const char* key) {
        std::string name = Text(in, key);
        if (name.empty()) return nullptr;
        const std::vector<std::string> known = eng::AudioLibrary::AvailableNames();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            missingSounds.push_back(name);
            return nullptr;
        }
        return e.GetModule<eng::AudioLibrary>().Get(name);
    }

    // An element placed in its parent: "anchor" (fractions), "size" and "position" (pixels).
    eng::Object* Element(const std::string& name, eng::Object* parent, const json& s) const {
        eng::Object* o = e.CreateObject(name, parent);
        // With none of the three keys given, the element sits at its parent's middle with no size.
        o->AddComponent<eng::RectTransform>()->Place(
            Vec(s, "anchor", {0.5f, 0.5f}), Vec(s, "size", {0, 0}), Vec(s, "position", {0, 0}));
        return o;
    }
    // A picture element: "sprite" (a sheet) drawn in "colour" (white unless given), or, without
    // one or while its sheet isn't there yet, a plain block of "plainColour".
    eng::UIImage* Image(const std::string& name, eng::Object* parent, const json& s) {
        eng::Object* o = Element(name, parent, s);
        int border = Int(s, "border", 0);
        auto* img = o->AddComponent<eng::UIImage>(Picture(Text(s, "sprite"), border));
        if (border > 0) img->type = eng::UIImage::Type::Sliced;
        // A picture drawn whole-pixel: its own size times "nativeScale", whatever "size" says.
        if (int k = Int(s, "nativeScale", 0); k > 0 && img->sprite)
            o->GetComponent<eng::RectTransform>()->sizeDelta = {
                float(img->sprite->rect.width * k), float(img->sprite->rect.height * k)};
        img->color = img->sprite ? Colour(s, "colour", eng::Rgba::white())
                                 : Colour(s, "plainColour", eng::Rgba::white());
        return img;
    }
    eng::TextLabel* Label(const std::string& name, eng::Object* parent, const json& s,
                          const std::string& text = "") const {
        eng::Object* o = Element(name, parent, s);
        auto* t = o->AddComponent<eng::TextLabel>(text);
        t->size = Int(s, "textSize", 1);
        t->alignment = {eng::HAlign::Center, eng::VAlign::Middle};
        t->color = Colour(s, "textColour", eng::Rgba::white());
        return t;
    }
    // A picture button; while its picture is missing it shows "missingText" as its label.
    eng::Button* PictureButton(const std::string& name, eng::Object* parent, const json& s) {
        eng::UIImage* face = Image(name, parent, s);
        if (!face->sprite) {
            // The label gets a section of its own instead of `s`: it lies inside the face, so
            // reusing the button's "anchor" and "position" would shift it a second time. Only the
            // size and the text colour carry over.
            json full = json::object();
            full["size"] = eng::ValueOr(s, "size", json::array({0, 0}), file);
            full["textColour"] = eng::ValueOr(s, "textColour", "white", file);
            Label("Label", face->object, full, Text(s, "missingText"));
        }
        return face->object->AddComponent<eng::Button>();
    }

    // Meant to run after the last Picture or Sound call, since names noted later would not be
    // logged. The names are joined with commas into one warning for pictures and one for sounds.
    void ReportMissing() const {
        auto list = [](const std::vector<std::string>& names) {
            std::string out;
            for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
            return out;
        };
        if (!missingPictures.empty())
            eng::LogWarningF("{}: the shop's pictures {} aren't there yet; plain colours stand in",
                             file, list(missingPictures));
        if (!missingSounds.empty())
            eng::LogWarningF("{}: the shop's sounds {} aren't there yet; the shop is silent there",
                             file, list(missingSounds));
    }
};

// The result points into the library's own list, so the library must outlive the shop and its
// items must stay where they are. The first item of that name wins; without a library nothing is
// found.
const ShopItem* FindItem(const DataLibrary* lib, const std::string& name) {
    if (!lib) return nullptr;
    for (const ShopItem& i : lib->items)
        if (i.name == name) return &i;
    return nullptr;
}

// A missing key reads as an empty name and is logged the same way as an unknown one. The caller
// gets null and must allow for it.
const ShopItem* NamedItem(const Layout& L, const DataLibrary* lib, const char* key) {
    std::string name = L.Text(L.j, key);
    const ShopItem* item = FindItem(lib, name);
    if (!item)
        eng::LogErrorF("{}: '{}' names '{}', which the library doesn't list", L.file, key, name);
    return item;
}

void BuildCounter(Layout& L, eng::Object* base, ShopMenu& shop) {
    const json& desc = L.Section(L.j, "counter");
    eng::UIImage* box = L.Image("Trinket Counter", base, desc);
    // The counter's canvas sorts above the wares' one by default (15 against 14), so its pictures
    // are kept from catching presses meant for what lies beneath.
    box->raycastTarget = false;
    L.Image("Icon", box->object, L.Section(desc, "icon"))->raycastTarget = false;
    shop.trinkets = L.Label("Count", box->object, L.Section(desc, "count"), "0");
}

// One slot of the strip, `interval` world units after the one before, holding the ware's button.
ShopItemButton* BuildWare(Layout& L, eng::Object* strip, const ShopItem& item, bool story, float x,
                          ShopMenu& shop) {
    // The slot takes its place and size from the layout, and the button inside stretches to fill
    // it. The carousel is given the slot, so the button can be animated without disturbing its
    // place on the strip.
    const json& desc = L.Section(L.j, "ware");
    eng::Object* slot = L.Element(item.name, strip, desc);
    slot->localPosition.x = x;
    slot->AddComponent<eng::CanvasGroup>();

    eng::Object* o = L.e.CreateObject("Button", slot);
    // Linked before the button wakes, and its look's controller loaded after, so the clips find
    // the properties the button takes.
    o->SetActive(false);
    o->AddComponent<eng::RectTransform>()->Stretch();
    auto* face = o->AddComponent<eng::UIImage>();
    int border = L.Int(desc, "border", 0);
    if (border > 0) face->type = eng::UIImage::Type::Sliced;
    auto* button = o->AddComponent<eng::Button>();
    auto* animator = o->AddComponent<eng::Animator>();
    // Unscaled time keeps the button's animation running even while the game's own time is slowed
    // or stopped.
    animator->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    // The reward button is held as a plain ShopItemButton, so everything below is set up alike for
    // both kinds.
    ShopItemButton* ware =
        story ? o->AddComponent<ShopItemRewardButton>() : o->AddComponent<ShopItemButton>();
    ware->item = &item;
    ware->menu = &shop;
    ware->animator = animator;
    ware->face = face;
    // The order fixes the indices of ware->faces and ware->faceColours: 0 is default, 1 is focus,
    // 2 is dim. Reordering the names would give the button the wrong looks.
    static const char* looks[] = {"default", "focus", "dim"};
    const json& faces = L.Section(desc, "faces");
    for (size_t i = 0; i < 3; ++i) {
        const json& look = L.Section(faces, looks[i]);
        // A look without a picture leaves a null face here; its plainColour is read in either
        // case, so there is always a colour to go with it.
        ware->faces[i] = L.Picture(L.Text(look, "sprite"), border);
        ware->faceColours[i] = L.Colour(look, "plainColour", eng::Rgba::white());
    }
    ware->highlightColor = L.Colour(desc, "highlightColour", eng::Rgba::white());
    ware->textColour = L.Colour(desc, "textColour", eng::Rgba::white());
    ware->image = L.Image("Picture", o, L.Section(desc, "picture"));
    ware->image->raycastTarget = false;
    ware->text = L.Label("Price", o, L.Section(desc, "price"));
    // Replaces the colour Label read from the "price" section, so the price follows the ware's own
    // "textColour" and one set inside "price" has no effect.
    ware->text->color = ware->textColour;
    button->onClick.AddListener(ware, [ware] { ware->OnClick(); });
    ButtonFeedback::Attach(button, ButtonFeedback::ButtonType::neutral);
    // The components wake only now, with the item, menu, faces and labels already linked.
    o->SetActive(true);
    if (std::string c = L.Text(desc, "controller"); !c.empty())
        animator->LoadController(eng::Paths::Asset(c));
    return ware;
}

void BuildWares(Layout& L, eng::Object* panel, const DataLibrary* lib, ShopMenu& shop) {
    const json& desc = L.Section(L.j, "strip");
    eng::UIImage* area = L.Image("Strip", panel, desc);
    area->color = eng::Rgba::clear();  // a surface to drag the wares by, not a picture
    area->object->AddComponent<OfferBar>();
    auto* carousel = area->object->AddComponent<Carousel>();
    std::string settings = L.Text(desc, "settings");
    carousel->LoadSettings(settings.empty() ? "ui/carousel.json" : settings);
    // The fallbacks are the menu's own values. fadeFrom is read first because fadeTo is held to at
    // least that: from 3 and to 2 gives 3 and 3, so the range never runs backwards.
    shop.wareFadeFrom = L.Number(desc, "fadeFrom", shop.wareFadeFrom);
    shop.wareFadeTo = std::max(L.Number(desc, "fadeTo", shop.wareFadeTo), shop.wareFadeFrom);
    // An empty node at the strip's middle that holds the slots; their x offsets are counted from
    // it.
    eng::Object* wrapper = L.e.CreateObject("Wares", area->object);
    wrapper->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {0, 0});
    carousel->bookendWrapper = wrapper;
    // Stored before the list of wares is checked, so the arrows still have a carousel to drive
    // when the list is missing or empty.
    shop.carousel = carousel;

    auto it = L.j.find("wares");
    if (it == L.j.end() || !it->is_array() || it->empty()) {
        eng::LogErrorF("{}: 'wares' should list the items the shop sells, in order", L.file);
        return;
    }
    for (const json& w : *it) {
        // An entry that isn't a text turns into an empty name, so it goes through the same lookup
        // and is logged as written in the file.
        std::string name = w.is_string() ? w.get<std::string>() : std::string();
        const ShopItem* item = FindItem(lib, name);
        if (!item) {
            eng::LogErrorF("{}: the ware '{}' is no item of the library; left out", L.file,
                           w.dump());
            continue;
        }
        // The ware is compared with the story item by GUID. If the layout named no valid story
        // item, every ware gets the ordinary button.
        bool story = shop.rewardVideo && item->GUID == shop.rewardVideo->GUID;
        // The place is counted from the wares already in the carousel, not from the position in
        // the file, so a ware left out makes no gap. With an interval of 40 and the second of
        // three unknown, the third stands at 40.
        float x = carousel->frameInterval * float(carousel->itemObjects.size());
        ShopItemButton* ware = BuildWare(L, wrapper, *item, story, x, shop);
        // The parent of the button is the slot, which is what the carousel moves and counts.
        carousel->AddObject(ware->object->parent());
    }
}

void BuildControls(Layout& L, eng::Object* panel, ShopMenu& shop) {
    const json& arrows = L.Section(L.j, "arrows");
    Carousel* carousel = shop.carousel;
    eng::Button* left = L.PictureButton("Left", panel, L.Section(arrows, "left"));
    eng::Button* right = L.PictureButton("Right", panel, L.Section(arrows, "right"));
    // One picture for both arrows: the other one is it mirrored, about its middle so it stays
    // where it is placed.
    for (auto [button, key] : {std::pair{left, "left"}, std::pair{right, "right"}}) {
        if (L.Int(L.Section(arrows, key), "mirrored", 0) == 0) continue;
        // A plain block keeps its direction, because flipping it would also mirror the label it
        // carries.
        if (!button->object->GetComponent<eng::UIImage>()->sprite) continue;
        auto* rt = button->object->GetComponent<eng::RectTransform>();
        // Moving the pivot to the middle would shift the arrow, so its position moves by the same
        // distance first. With a pivot of 0 and a width of 20, x grows by 10; with a pivot of 1 it
        // shrinks by 10.
        rt->anchoredPosition.x += (0.5f - rt->pivot.x) * rt->sizeDelta.x;
        rt->pivot.x = 0.5f;
        button->object->localScale.x = -1;
    }
    ButtonFeedback::Attach(left, ButtonFeedback::ButtonType::neutral);
    ButtonFeedback::Attach(right, ButtonFeedback::ButtonType::neutral);
    if (carousel) {
        left->onClick.AddListener(carousel, [carousel] { carousel->Decrement(); });
        right->onClick.AddListener(carousel, [carousel] { carousel->Increment(); });
    }
    eng::Button* close = L.PictureButton("Close", panel, L.Section(L.j, "close"));
    // The capture refers to the ShopMenu component itself, not to a local, so it still holds after
    // the building functions have returned.
    close->onClick.AddListener(&shop, [&shop] { shop.CloseMenu(); });
    ButtonFeedback::Attach(close, ButtonFeedback::ButtonType::back);
}

}  // namespace

ShopMenu* BuildShop(eng::Engine& e, const DataLibrary* library, eng::Object* gameUI,
                    const std::string& layout) {
    // Lives only for this call. The sections taken from it are references into L.j, so nothing
    // that outlasts the call may keep one.
    Layout L(eng::Paths::Asset(layout), e);
    eng::ReadJsonAsset(layout, L.j, "shop layout");

    eng::Object* root = e.CreateObject("Shop");
    auto* shop = root->AddComponent<ShopMenu>();
    shop->gameUI = gameUI;
    shop->texts = ShopTexts::FromJson(L.Section(L.j, "texts"), L.file);
    shop->feather = NamedItem(L, library, "feather");
    // Must be set before BuildWares, which compares each ware with it.
    shop->rewardVideo = NamedItem(L, library, "story");
    shop->trinket = NamedItem(L, library, "trinket");

    const json& sounds = L.Section(L.j, "sounds");
    shop->a_open = L.Sound(sounds, "open");
    shop->a_buy = L.Sound(sounds, "buy");
    shop->a_refuse = L.Sound(sounds, "refuse");
    shop->a_select = L.Sound(sounds, "select");

    // The base layer: the trinket counter, up from the merchant's first word to the closing.
    eng::Object* base = e.CreateObject("Shop Base", root);
    base->AddComponent<eng::Canvas>()->sortingOrder = L.Int(L.j, "baseSortingOrder", 15);
    BuildCounter(L, base, *shop);
    shop->baseCanvas = base;

    // The wares' layer: a shade over the game that takes every press, and the panel.
    eng::Object* menu = e.CreateObject("Shop Menu", root);
    menu->AddComponent<eng::Canvas>()->sortingOrder = L.Int(L.j, "sortingOrder", 14);
    menu->AddComponent<eng::UIImage>()->color = L.Colour(L.j, "shade", eng::Rgba(0, 0, 0, 0.5f));
    eng::UIImage* panel = L.Image("Panel", menu, L.Section(L.j, "panel"));
    // The wares and controls hang on a node of their own, so they can be hidden while the panel's
    // picture stays up.
    eng::Object* content = e.CreateObject("Content", panel->object);
    content->AddComponent<eng::RectTransform>()->Stretch();
    shop->menuCanvas = menu;
    shop->contentCanvas = content;
    BuildWares(L, content, library, *shop);
    BuildControls(L, content, *shop);

    // Hangs on the root instead of one of the two canvases, so hiding either of them leaves the
    // dialogue alone.
    shop->textEngine = BuildTextEngine(e, root, L.Text(L.j, "dialogue", kTextAsset));
    // The text engine keeps its own blip unless the layout's voice was found.
    if (eng::ClipPtr voice = L.Sound(sounds, "voice")) shop->textEngine->blip = voice;

    L.ReportMissing();
    // Hidden only once everything is built. The root stays active, so the ShopMenu on it is live
    // and can switch these three on.
    base->SetActive(false);
    content->SetActive(false);
    menu->SetActive(false);
    return shop;
}

}  // namespace Lyren::Scenes
