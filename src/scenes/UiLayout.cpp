/*
 * Turns sections of a JSON layout into placed interface objects. The readers take a section and a
 * key and give back a usable value whatever the JSON holds, so the builders need no checks of
 * their own. The builders stack: Element places a rectangle, Image and Label each add a component
 * to one, and TextButton puts a Label inside an Image. Nothing is cached; each call looks its
 * fields up again.
 */
#include "scenes/UiLayout.h"

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "sheets/SheetLoader.h"

namespace Lyren::Scenes {

using nlohmann::json;

// The body uses `file`, since `path` has been moved from by then. A root that isn't an object is
// replaced by an empty one, so later find() calls simply miss.
UiLayout::UiLayout(eng::Engine& engine, std::string path) : file(std::move(path)), e(engine) {
    if (!eng::ReadJsonAsset(file, j, "interface layout") || !j.is_object()) j = json::object();
}

// The result refers into `in` or to the shared empty object, so `in` must outlive it. A section of
// the wrong type reads as empty, and lookups inside it fall back to their defaults.
const json& UiLayout::Section(const json& in, const char* key) const {
    static const json empty = json::object();
    auto it = in.find(key);
    return it != in.end() && it->is_object() ? *it : empty;
}

// Exactly two numbers are accepted: [4, 2.5] passes, while [4] and [4, 2, 1] are logged and give
// the fallback.
eng::Vec2 UiLayout::Vec(const json& in, const char* key, eng::Vec2 fallback) const {
    auto it = in.find(key);
    if (it == in.end()) return fallback;
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    eng::LogErrorF("{}: '{}' should be [x, y]", file, key);
    return fallback;
}

std::string UiLayout::Text(const json& in, const char* key) const {
    auto it = in.find(key);
    return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number written as 12.0 is not an integer to the JSON library and gives the fallback.
int UiLayout::Int(const json& in, const char* key, int fallback) const {
    auto it = in.find(key);
    return it != in.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float UiLayout::Number(const json& in, const char* key, float fallback) const {
    auto it = in.find(key);
    if (it == in.end()) return fallback;
    if (it->is_number()) return it->get<float>();
    eng::LogErrorF("{}: '{}' should be a number", file, key);
    return fallback;
}

// Absent or empty text skips the parser and gives the fallback quietly; TextButton relies on this
// when it passes an empty colour on.
eng::Rgba UiLayout::Colour(const json& in, const char* key, eng::Rgba fallback) const {
    eng::Rgba c = fallback;
    std::string t = Text(in, key);
    if (!t.empty() && !eng::ParseColour(t, c))
        eng::LogErrorF("{}: '{}' is not a colour: {}", file, key, t);
    return c;
}

eng::SpritePtr UiLayout::Picture(const json& in, const char* key) const {
    std::string path = Text(in, key);
    if (path.empty()) return nullptr;
    const Vanta::Sheet* sheet = Vanta::Sheets::Get("../" + path);
    if (!sheet || sheet->spriteList.empty()) {
        eng::LogErrorF("{}: the picture {} can't be read", file, path);
        return nullptr;
    }
    int border = Int(in, "border", 0);
    if (border <= 0) return sheet->spriteList.front();
    // The sheet's frame is shared, so the border goes on a copy; set on the original, it would
    // show up for everyone using that frame.
    auto s = std::make_shared<eng::Sprite>(*sheet->spriteList.front());
    s->border = {border, border, border, border};
    return s;
}

eng::Object* UiLayout::Element(const std::string& name, eng::Object* parent, const json& s) const {
    eng::Object* o = e.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Place(
        Vec(s, "anchor", {0.5f, 0.5f}), Vec(s, "size", {0, 0}), Vec(s, "position", {0, 0}));
    return o;
}

eng::UIImage* UiLayout::Image(const std::string& name, eng::Object* parent, const json& s) const {
    eng::Object* o = Element(name, parent, s);
    auto* img = o->AddComponent<eng::UIImage>(Picture(s));
    // The same test by which Picture gives the sprite a border, so the two must change together.
    if (Int(s, "border", 0) > 0) img->type = eng::UIImage::Type::Sliced;
    img->color = Colour(s, "colour", eng::Rgba::white());
    return img;
}

eng::TextLabel* UiLayout::Label(const std::string& name, eng::Object* parent, const json& s) const {
    eng::Object* o = Element(name, parent, s);
    auto* t = o->AddComponent<eng::TextLabel>(Text(s, "text"));
    t->size = Int(s, "textSize", 1);
    t->wrapWidth = Int(s, "wrap", 0);
    const std::string h = Text(s, "halign");
    // Horizontal and vertical alignment have separate keys, "halign" and "align"; unknown words
    // mean centre and middle.
    t->alignment = {h == "left"    ? eng::HAlign::Left
                    : h == "right" ? eng::HAlign::Right
                                   : eng::HAlign::Center,
                    Text(s, "align") == "upper" ? eng::VAlign::Upper : eng::VAlign::Middle};
    t->color = Colour(s, "textColour", eng::Rgba::white());
    return t;
}

eng::Button* UiLayout::TextButton(const std::string& name, eng::Object* parent, const json& s,
                                  std::function<void()> onClick, ButtonFeedback::ButtonType kind,
                                  eng::TextLabel** caption) const {
    eng::UIImage* face = Image(name, parent, s);
    auto* b = face->object->AddComponent<eng::Button>();
    // The caption gets a section of its own because it is a child of the face: reusing `s` would
    // apply the button's anchor and position twice. For a 60 by 14 button at (10, 5) the caption
    // is 60 by 14 at (0, 0) inside it. Text size and wrap take Label's defaults.
    json full = json::object();
    full["size"] = eng::ValueOr(s, "size", json::array({0, 0}), file);
    full["text"] = eng::ValueOr(s, "text", "", file);
    full["textColour"] = eng::ValueOr(s, "textColour", "", file);
    eng::TextLabel* t = Label("Label", face->object, full);
    if (caption) *caption = t;
    // An empty function is not registered, because calling one would throw.
    if (onClick) b->onClick.AddListener(face->object, std::move(onClick));
    ButtonFeedback::Attach(b, kind);
    return b;
}

}  // namespace Lyren::Scenes
