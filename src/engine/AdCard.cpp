#include "engine/AdCard.h"

#include <algorithm>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/Palette.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"

namespace eng {
namespace {

constexpr const char* kFile = "ui/ads.json";

using nlohmann::json;

// Reads the file's values, naming the file and the key of anything malformed.
struct Reader {
    const std::string& file;

    const json& Section(const json& in, const char* key) const {
        static const json empty = json::object();
        auto it = in.find(key);
        if (it == in.end()) return empty;
        if (!it->is_object()) {
            LogErrorF("{}: '{}' should be an object", file, key);
            return empty;
        }
        return *it;
    }
    std::string Text(const json& in, const char* key) const {
        auto it = in.find(key);
        if (it == in.end()) return {};
        if (!it->is_string()) {
            LogErrorF("{}: '{}' should be a text", file, key);
            return {};
        }
        return it->get<std::string>();
    }
    float Number(const json& in, const char* key, float fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (!it->is_number() || it->get<float>() < 0) {
            LogErrorF("{}: '{}' should be a number of at least 0", file, key);
            return fallback;
        }
        return it->get<float>();
    }
    int Int(const json& in, const char* key, int fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (!it->is_number_integer()) {
            LogErrorF("{}: '{}' should be a whole number", file, key);
            return fallback;
        }
        return it->get<int>();
    }
    Vec2 Pair(const json& in, const char* key, Vec2 fallback) const {
        auto it = in.find(key);
        if (it == in.end()) return fallback;
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            return {(*it)[0].get<float>(), (*it)[1].get<float>()};
        LogErrorF("{}: '{}' should be [x, y]", file, key);
        return fallback;
    }
    Rgba Colour(const json& in, const char* key, Rgba fallback) const {
        std::string t = Text(in, key);
        Rgba c = fallback;
        if (!t.empty() && !ParseColour(t, c)) {
            LogErrorF("{}: '{}' is not a colour of the palette: {}", file, key, t);
            return fallback;
        }
        return c;
    }
    AdCardLook::Box Box(const json& in) const {
        return {Pair(in, "anchor", {0.5f, 0.5f}), Pair(in, "size", {}), Pair(in, "position", {})};
    }
    AdCardLook::Text Label(const json& in) const {
        return {Box(in), Int(in, "textSize", 1), Int(in, "wrap", 0),
                Colour(in, "textColour", Rgba::white())};
    }
    // A picture under assets/ (named without ".png"), sliced by "border" pixels.
    SpritePtr Picture(const json& in) const {
        std::string path = Text(in, "sprite");
        if (path.empty()) return nullptr;
        auto tex = Texture::Load(Paths::Asset(path + ".png"));
        if (!tex) {
            LogErrorF("{}: the picture {} can't be read", file, path);
            return nullptr;
        }
        auto s = std::make_shared<Sprite>(*Sprite::FromTexture(tex));
        int b = Int(in, "border", 0);
        s->border = {b, b, b, b};
        return s;
    }
};

Object* Element(Engine& e, const char* name, Object* parent, const AdCardLook::Box& b) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Place(b.anchor, b.size, b.position);
    return o;
}

UIImage* Picture(Engine& e, const char* name, Object* parent, const AdCardLook::Box& b,
                 SpritePtr sprite, Rgba colour) {
    auto* img = Element(e, name, parent, b)->AddComponent<UIImage>(sprite);
    if (sprite && !sprite->border.empty()) img->type = UIImage::Type::Sliced;
    img->color = colour;
    return img;
}

TextLabel* Label(Engine& e, const char* name, Object* parent, const AdCardLook::Text& t,
                 const std::string& text) {
    auto* label = Element(e, name, parent, t.box)->AddComponent<TextLabel>(text);
    label->size = t.textSize;
    label->wrapWidth = t.wrap;
    label->alignment = {HAlign::Center, VAlign::Middle};
    label->color = t.colour;
    return label;
}

}  // namespace

AdCardLook AdCardLook::FromJson(const json& j, const std::string& file) {
    Reader r{file};
    AdCardLook L;
    L.sortingOrder = r.Int(j, "sortingOrder", L.sortingOrder);
    L.loadSeconds = r.Number(j, "loadSeconds", L.loadSeconds);
    L.rewardedSeconds = r.Number(j, "rewardedSeconds", L.rewardedSeconds);
    L.shade = r.Colour(j, "shade", L.shade);

    const json& panel = r.Section(j, "panel");
    L.panel = r.Box(panel);
    L.panelSprite = r.Picture(panel);
    L.panelColour = r.Colour(panel, "colour", L.panelColour);

    const json& title = r.Section(j, "title");
    L.title = r.Label(title);
    L.titleText = r.Text(title, "text");

    const json& message = r.Section(j, "message");
    L.message = r.Label(message);
    L.rewardedText = r.Text(message, "rewarded");
    L.earnedText = r.Text(message, "earned");
    L.interstitialText = r.Text(message, "interstitial");

    const json& bar = r.Section(j, "bar");
    L.bar = r.Box(bar);
    L.barTrack = r.Colour(bar, "track", L.barTrack);
    L.barFill = r.Colour(bar, "fill", L.barFill);

    const json& button = r.Section(j, "button");
    L.button = r.Box(button);
    L.buttonSprite = r.Picture(button);
    L.buttonColour = r.Colour(button, "colour", L.buttonColour);
    L.buttonLabel = r.Label(r.Section(button, "label"));
    L.skipText = r.Text(button, "skip");
    L.closeText = r.Text(button, "close");
    return L;
}

const AdCardLook& AdCardLook::Get() {
    static const AdCardLook look = [] {
        json j = json::object();
        ReadJsonAsset(kFile, j, "advertisement card");
        return FromJson(j, Paths::Asset(kFile));
    }();
    return look;
}

AdCard* AdCard::Put(Engine& e, AdService& service, FullScreenAd::Kind kind) {
    const AdCardLook& L = AdCardLook::Get();
    Object* root = e.CreateObject("Advertisement");
    root->AddComponent<Canvas>()->sortingOrder = L.sortingOrder;
    auto* card = root->AddComponent<AdCard>();
    card->service_ = &service;
    card->kind_ = kind;

    // The shade is what takes a press anywhere off the panel, so nothing under the card sees it.
    Object* shade = e.CreateObject("Shade", root);
    shade->AddComponent<RectTransform>()->Stretch();
    shade->AddComponent<UIImage>()->color = L.shade;

    Object* panel = Picture(e, "Panel", root, L.panel, L.panelSprite, L.panelColour)->object;
    Label(e, "Title", panel, L.title, L.titleText);
    bool rewarded = kind == FullScreenAd::Kind::Rewarded;
    card->message_ =
        Label(e, "Message", panel, L.message, rewarded ? L.rewardedText : L.interstitialText);

    UIImage* face = Picture(e, "Button", panel, L.button, L.buttonSprite, L.buttonColour);
    card->button_ = face->object->AddComponent<Button>();
    card->button_->onClick.AddListener(card, [card] { card->Close(); });
    AdCardLook::Text caption = L.buttonLabel;
    caption.box = {{0.5f, 0.5f}, L.button.size, caption.box.position};
    card->buttonLabel_ = Label(e, "Label", face->object, caption,
                               rewarded && L.rewardedSeconds > 0 ? L.skipText : L.closeText);

    if (rewarded) {
        card->length_ = card->remaining_ = L.rewardedSeconds;
        Object* track = Picture(e, "Countdown", panel, L.bar, nullptr, L.barTrack)->object;
        AdCardLook::Box full{{0, 0.5f}, L.bar.size, {}};
        card->fill_ = Element(e, "Left", track, full)->GetComponent<RectTransform>();
        card->fill_->object->AddComponent<UIImage>()->color = L.barFill;
        card->fillWidth_ = L.bar.size.x;
    }
    e.DontDestroyOnLoad(root);
    return card;
}

const std::string& AdCard::buttonText() const {
    return buttonLabel_->text;
}

const std::string& AdCard::messageText() const {
    return message_->text;
}

void AdCard::Update() {
    if (gone_ || kind_ != FullScreenAd::Kind::Rewarded || earned_) return;
    remaining_ = std::max(0.f, remaining_ - engine().time.unscaledDeltaTime);
    ShowBar();
    if (remaining_ > 0) return;
    earned_ = true;
    const AdCardLook& L = AdCardLook::Get();
    message_->text = L.earnedText;
    buttonLabel_->text = L.closeText;
    service_->CardEarned();
}

void AdCard::ShowBar() {
    if (!fill_) return;
    float f = length_ > 0 ? remaining_ / length_ : 0;
    // Whole pixels, so the bar steps as pixel art does.
    fill_->sizeDelta.x = float(int(fillWidth_ * f + 0.5f));
    fill_->object->SetActive(fill_->sizeDelta.x > 0);
}

void AdCard::Close() {
    if (gone_) return;
    gone_ = true;
    engine().Destroy(object);
    service_->CardGone();
}

void AdCard::Dismissed() {
    if (gone_) return;
    gone_ = true;
    engine().Destroy(object);
}

void AdCard::OnDestroy() {
    // Taken away by anything but its button (the engine going): the ad is closed all the same,
    // so nothing stays held.
    if (gone_) return;
    gone_ = true;
    service_->CardGone();
}

}  // namespace eng
