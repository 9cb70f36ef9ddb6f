/*
 * Builds the dialogue box and the speech bubble as trees of objects, with sizes, pictures and
 * numbers read from a JSON file by a small reader that falls back value by value. Each builder
 * switches its root off, adds and links the components, and only then switches it on, so that they
 * wake with their links in place. For the box some settings must come after waking, because waking
 * sets up its fade.
 */
#include "story/text/TextContent.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "sheets/SheetLoader.h"
#include "story/text/ContinueArrow.h"
#include "story/text/SpeechBubble.h"
#include "story/text/TextEngine.h"
#include "tweens/feedback/ButtonFeedback.h"

namespace Lyren {

namespace {

// Values of one file, each read with the value to keep when it is absent or wrong.
class Tuning {
  public:
    explicit Tuning(const std::string& asset) : file_(asset) {
        // A failed read leaves an empty object, so each later lookup misses and gives its fallback
        // without a further report.
        if (!eng::ReadJsonAsset(asset, j_, "text box description")) j_ = nlohmann::json::object();
    }

    float Number(const char* section, const char* key, float fallback,
                 float min = -std::numeric_limits<float>::infinity()) const {
        const nlohmann::json* v = Find(section, key);
        if (!v) return fallback;
        // The type is tested first, as get<float> throws on a text, for example. `min` itself is
        // accepted, and its default of minus infinity lets through every finite number.
        if (!v->is_number() || !std::isfinite(v->get<float>()) || v->get<float>() < min) {
            Complain(section, key,
                     std::isinf(min) ? std::string("not a number")
                                     : fmt::format("not a number of at least {}", min));
            return fallback;
        }
        return v->get<float>();
    }
    int Integer(const char* section, const char* key, int fallback, int min) const {
        const nlohmann::json* v = Find(section, key);
        if (!v) return fallback;
        // Compared as long long, so that 3000000000 is refused rather than cut down to fit an int.
        // A value written as 3.0 is refused too, since the library holds it as a float.
        if (!v->is_number_integer() || v->get<long long>() < min ||
            v->get<long long>() > std::numeric_limits<int>::max()) {
            Complain(section, key, fmt::format("not a whole number of at least {}", min));
            return fallback;
        }
        return v->get<int>();
    }
    eng::Vec2 Pair(const char* section, const char* key, eng::Vec2 fallback) const {
        const nlohmann::json* v = Find(section, key);
        if (!v) return fallback;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Complain(section, key, "not a pair of numbers");
            return fallback;
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    std::string Text(const char* section, const char* key, const std::string& fallback) const {
        const nlohmann::json* v = Find(section, key);
        if (!v) return fallback;
        if (!v->is_string()) {
            Complain(section, key, "not a text");
            return fallback;
        }
        return v->get<std::string>();
    }

  private:
    // Null means the section or the key is absent, or the section is not an object; callers then
    // use the fallback silently and complain only about a value that is there but wrong. The
    // pointer leads into `j_`, so it must not outlive this reader.
    const nlohmann::json* Find(const char* section, const char* key) const {
        auto s = j_.find(section);
        if (s == j_.end() || !s->is_object()) return nullptr;
        auto v = s->find(key);
        return v == s->end() ? nullptr : &*v;
    }
    void Complain(const char* section, const char* key, const std::string& why) const {
        eng::LogErrorF("{}: {}.{}: {}; the built-in value is kept", file_, section, key, why);
    }

    std::string file_;
    nlohmann::json j_ = nlohmann::json::object();
};

// An unknown sheet gives an empty list, which callers must allow for; a known one gives a copy of
// its list, so changing the result leaves the sheet's own list alone.
std::vector<eng::SpritePtr> Frames(const std::string& sheet) {
    const Vanta::Sheet* s = Vanta::Sheets::Get(sheet);
    return s ? s->spriteList : std::vector<eng::SpritePtr>{};
}

// With 4 frames, asking for 7 reports it and gives frame 0. An empty list gives null with no
// report here, so the caller must cope with a missing picture.
eng::SpritePtr FrameAt(const std::vector<eng::SpritePtr>& frames, int i, const std::string& sheet) {
    if (size_t(i) < frames.size()) return frames[size_t(i)];
    if (!frames.empty())
        eng::LogErrorF("Sheet {} has no frame {}; its first frame stands in", sheet, i);
    return frames.empty() ? nullptr : frames.front();
}

eng::Animator* AddAnimator(eng::Object* o, const std::string& controller) {
    auto* a = o->AddComponent<eng::Animator>();
    // Dialogue and hints go on while an open menu holds game time still.
    a->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    a->LoadController(eng::Paths::Asset(controller));
    return a;
}

eng::Object* Element(eng::Engine& e, const char* name, eng::Object* parent, eng::Vec2 anchor,
                     eng::Vec2 size, eng::Vec2 position) {
    eng::Object* o = e.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Place(anchor, size, position);
    return o;
}

}  // namespace

TextEngine* BuildTextEngine(eng::Engine& e, eng::Object* parent, const std::string& asset) {
    Tuning t(asset);
    eng::Object* root = e.CreateObject("Text Engine", parent);
    // Linked before the components wake, as a scene file would have them.
    root->SetActive(false);
    auto* canvas = root->AddComponent<eng::Canvas>();
    // The lowest int as the minimum allows negative orders, which put the canvas behind others.
    canvas->sortingOrder = t.Integer("box", "sortingOrder", 50, std::numeric_limits<int>::min());
    auto* group = root->AddComponent<eng::CanvasGroup>();
    // Show fades from the current alpha, so starting at 0 gives the first line a full fade-in.
    group->alpha = 0;
    auto* source = root->AddComponent<eng::AudioSource>();
    source->outputGroup = "UI";
    auto* box = root->AddComponent<TextEngine>();
    box->canvas = canvas;
    box->canvasGroup = group;
    box->source = source;
    // The component's own default is the fallback, so that number is kept in one place. 0 is
    // allowed: TextEngine::Play then keeps the duration its tween already had.
    box->charSpeed = t.Number("typing", "charSpeed", box->charSpeed, 0);
    box->blip = e.GetModule<eng::AudioLibrary>().Get(t.Text("typing", "blip", "text_blip"));

    const std::string frameSheet = t.Text("box", "frame", "ui/speech_bubble");
    eng::SpritePtr frame =
        FrameAt(Frames(frameSheet), t.Integer("box", "frameIndex", 1, 0), frameSheet);
    eng::Object* panel = Element(e, "Box", root, {0.5f, 0}, t.Pair("box", "size", {172, 64}),
                                 t.Pair("box", "position", {0, 1}));
    auto* panelImage = panel->AddComponent<eng::UIImage>();
    if (frame) {
        // The border is set on a copy because the sheet's sprite is shared; the speech bubble
        // draws from the same sheet by default. Slicing keeps the corners at their size while the
        // middle stretches to the panel.
        auto sliced = std::make_shared<eng::Sprite>(*frame);
        int b = t.Integer("box", "border", 6, 0);
        sliced->border = {b, b, b, b};
        panelImage->sprite = sliced;
        panelImage->type = eng::UIImage::Type::Sliced;
    }
    auto* proceed = panel->AddComponent<eng::Button>();
    proceed->onClick.AddListener(box, [box] { box->Proceed(); });
    ButtonFeedback::Attach(proceed, ButtonFeedback::ButtonType::neutral);

    eng::Object* face = Element(e, "Portrait", panel, {0, 1}, t.Pair("portrait", "size", {40, 40}),
                                t.Pair("portrait", "position", {7, -7}));
    box->portrait = face->AddComponent<eng::UIImage>();
    box->portrait->raycastTarget = false;  // the whole panel takes the tap
    box->portrait->SetEnabled(false);      // until a speaker brings a picture

    eng::Vec2 textSize = t.Pair("text", "size", {108, 48});
    eng::Object* text =
        Element(e, "Text", panel, {0, 1}, textSize, t.Pair("text", "position", {53, -8}));
    box->textArea = text->AddComponent<eng::TextLabel>(" ");
    box->textArea->size = t.Integer("text", "scale", 1, 1);
    // The wrap width follows the element's width, so one setting changes both; a fraction is
    // dropped, 108.5 wrapping at 108.
    box->textArea->wrapWidth = int(textSize.x);

    const std::string arrowSheet = t.Text("arrow", "sheet", "ui/continue_arrow");
    std::vector<eng::SpritePtr> arrowFrames = Frames(arrowSheet);
    // Used only when the sheet gives no frames; otherwise the arrow takes the size of its first
    // frame, so the picture is not stretched.
    eng::Vec2 arrowSize{7, 7};
    if (!arrowFrames.empty())
        arrowSize = {float(arrowFrames[0]->rect.width), float(arrowFrames[0]->rect.height)};
    eng::Object* arrowObj =
        Element(e, "Arrow", panel, {1, 0}, arrowSize, t.Pair("arrow", "position", {-8, 7}));
    auto* arrowImage = arrowObj->AddComponent<eng::UIImage>(FrameAt(arrowFrames, 0, arrowSheet));
    arrowImage->raycastTarget = false;
    arrowObj->AddComponent<eng::CanvasGroup>()->alpha = 0;
    eng::Animator* arrowAnimator =
        AddAnimator(arrowObj, t.Text("arrow", "controller", "ui/continue_arrow.controller.json"));
    box->arrow = arrowObj->AddComponent<ContinueArrow>();
    box->arrow->animator = arrowAnimator;
    box->arrow->image = arrowImage;
    // Moved only now, after the size and the first picture have been taken from the list; it must
    // not be read below.
    box->arrow->frames = std::move(arrowFrames);

    // The box wakes here with its canvas, group, label and source already linked, so Awake need
    // not search for them.
    root->SetActive(true);
    // Waking built the fade; its length is content.
    box->showHide.duration = t.Number("typing", "fadeSeconds", box->showHide.duration, 0.001f);
    // Play calls Show when it finds the canvas off, so this also makes the first line fade the box
    // in.
    canvas->SetEnabled(false);  // hidden until the first line
    return box;
}

// The animator and the bubble sit on the root, the renderer on the child. As with the box, the
// root stays off until all three are linked.
SpeechBubble* BuildSpeechBubble(eng::Engine& e, eng::Object* parent, const std::string& asset) {
    Tuning t(asset);
    eng::Object* o = e.CreateObject("Speech Bubble", parent);
    o->SetActive(false);
    const std::string sheet = t.Text("bubble", "sheet", "ui/speech_bubble");
    eng::Object* picture = e.CreateObject("Picture", o);
    auto* r = picture->AddComponent<eng::SpriteRenderer>(
        FrameAt(Frames(sheet), t.Integer("bubble", "frameIndex", 0, 0), sheet));
    r->sortingLayer = t.Text("bubble", "sortingLayer", "Foreground");
    r->sortingOrder = t.Integer("bubble", "sortingOrder", 20, std::numeric_limits<int>::min());
    // The picture exists before the controller binds its tracks to it.
    eng::Animator* animator =
        AddAnimator(o, t.Text("bubble", "controller", "ui/speech_bubble.controller.json"));
    auto* bubble = o->AddComponent<SpeechBubble>();
    // This link has to be made here: SpeechBubble's Awake looks only for an animator, and without
    // a renderer its Update skips the fade.
    bubble->renderer = r;
    bubble->animator = animator;
    o->SetActive(true);
    return bubble;
}

}  // namespace Lyren
