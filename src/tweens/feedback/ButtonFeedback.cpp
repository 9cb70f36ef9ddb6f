#include "tweens/feedback/ButtonFeedback.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITree.h"
#include "sound/SoundHub.h"

namespace Lyren {

namespace {

constexpr const char* kTuningFile = "ui/button_feedback.json";
constexpr const char* kTypeNames[] = {"forward", "back", "neutral", "bump"};

bool CurveFromName(const std::string& name, SimpleAnimation::Curve& out) {
    using C = SimpleAnimation::Curve;
    static const std::pair<const char*, C> names[] = {{"Linear", C::Linear},
                                                      {"Accelerate", C::Accelerate},
                                                      {"Decelerate", C::Decelerate},
                                                      {"EaseInOut", C::EaseInOut},
                                                      {"EaseOutIn", C::EaseOutIn},
                                                      {"Spring", C::Spring},
                                                      {"SoftEaseInOut", C::SoftEaseInOut}};
    for (const auto& [n, c] : names)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

void ReadMove(const nlohmann::json& j, const char* key, const std::string& file,
              ButtonFeedback::Move& out) {
    auto it = j.find(key);
    if (it == j.end()) {
        eng::LogErrorF("Button feedback {}: '{}' is missing; the default is kept", file, key);
        return;
    }
    if (!it->is_object()) {
        eng::LogErrorF("Button feedback {}: '{}' is not an object; the default is kept", file, key);
        return;
    }
    ButtonFeedback::Move m = out;
    auto number = [&](const char* field, float& v, bool positive) {
        auto f = it->find(field);
        if (f == it->end()) return;
        if (f->is_number() && (!positive || f->get<float>() > 0))
            v = f->get<float>();
        else
            eng::LogErrorF("Button feedback {}: {}.{} is not a number{}; the default is kept", file,
                           key, field, positive ? " above 0" : "");
    };
    number("scale", m.scale, true);
    number("duration", m.duration, true);
    if (auto c = it->find("curve"); c != it->end()) {
        if (!c->is_string() || !CurveFromName(c->get<std::string>(), m.curve))
            eng::LogErrorF("Button feedback {}: {}.curve is not a curve name; the default is kept",
                           file, key);
    }
    out = m;
}

}  // namespace

bool ButtonFeedback::TypeFromName(const std::string& name, ButtonType& out) {
    for (int i = 0; i < 4; ++i)
        if (name == kTypeNames[i]) {
            out = ButtonType(i);
            return true;
        }
    return false;
}

void ButtonFeedback::ReadTuning(const nlohmann::json& j, const std::string& file, Tuning& out) {
    ReadMove(j, "press", file, out.press);
    ReadMove(j, "release", file, out.release);
    auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_object()) {
        eng::LogErrorF("Button feedback {}: 'clips' is not an object of clip names by kind", file);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        auto c = clips->find(kTypeNames[i]);
        if (c != clips->end() && c->is_string())
            out.clips[i] = c->get<std::string>();
        else
            eng::LogErrorF("Button feedback {}: clips.{} is not a clip name", file, kTypeNames[i]);
    }
}

const ButtonFeedback::Tuning& ButtonFeedback::AuthoredTuning() {
    static const Tuning t = [] {
        Tuning out;
        out.press = {0.9f, 0.06f, SimpleAnimation::Curve::Decelerate};
        out.release = {1, 0.3f, SimpleAnimation::Curve::Spring};
        nlohmann::json j;
        if (eng::ReadJsonAsset(kTuningFile, j, "button feedback"))
            ReadTuning(j, eng::Paths::Asset(kTuningFile), out);
        return out;
    }();
    return t;
}

ButtonFeedback* ButtonFeedback::Attach(eng::Button* b, ButtonType t) {
    if (!b) return nullptr;
    auto* f = b->object->AddComponent<ButtonFeedback>();
    f->button = b;
    f->type = t;
    f->tuning = AuthoredTuning();
    if (SoundHub* hub = SoundHub::current) {
        eng::ClipPtr* slots[] = {&f->good, &f->back, &f->neutral, &f->bad};
        for (int i = 0; i < 4; ++i)
            if (!f->tuning.clips[i].empty()) *slots[i] = hub->Clip(f->tuning.clips[i]);
    }
    if (!f->button->onClick.HasListener(f))
        f->button->onClick.AddListener(f, [f] { f->PlaySound(); });
    return f;
}

const eng::ClipPtr& ButtonFeedback::ClipOf(ButtonType t) const {
    static const eng::ClipPtr none;
    switch (t) {
        case ButtonType::forward:
            return good;
        case ButtonType::back:
            return back;
        case ButtonType::neutral:
            return neutral;
        case ButtonType::bump:
            return bad;
    }
    return none;
}

void ButtonFeedback::PlaySound() {
    const eng::ClipPtr& clip = ClipOf(type);
    SoundHub* hub = SoundHub::current;
    if (clip && hub) hub->PlayClip(clip, hub->SFXSource);
}

void ButtonFeedback::Awake() {
    if (!button) button = object->GetComponent<eng::Button>();
    if (button && !button->onClick.HasListener(this))
        button->onClick.AddListener(this, [this] { PlaySound(); });
}

void ButtonFeedback::OnDestroy() {
    // The button may go first when the object is destroyed.
    if (button && object->GetComponent<eng::Button>() == button)
        button->onClick.RemoveListener(this);
}

void ButtonFeedback::OnUIPointerDown(const eng::PointerData&) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return;
    auto* rt = object->GetComponent<eng::RectTransform>();
    if (!rt) return;
    if (!moving_) {
        baseSizeDelta_ = rt->sizeDelta;
        baseAnchored_ = rt->anchoredPosition;
        baseSize_ = LaidOutSize();
    }
    held_ = moving_ = true;
    Run(tuning.press);
}

eng::Vec2 ButtonFeedback::LaidOutSize() const {
    const eng::Image& pic = engine().GetModule<eng::Renderer>().mainPicture();
    for (const eng::UINode& n :
         eng::CollectAllNodes(engine(), {float(pic.width()), float(pic.height())}))
        if (n.object == object) return {n.rect.width, n.rect.height};
    return object->GetComponent<eng::RectTransform>()->sizeDelta;
}

void ButtonFeedback::OnUIPointerUp(const eng::PointerData&) {
    if (!held_) return;
    held_ = false;
    Run(tuning.release);
}

void ButtonFeedback::Run(const Move& m) {
    squeeze_.Animate(squeeze_.value, m.scale, m.duration, true, m.curve);
}

void ButtonFeedback::Update() {
    if (!moving_) return;
    squeeze_.Update();
    if (!held_ && !squeeze_.animating) {
        Rest();
        return;
    }
    Apply(squeeze_.value);
}

void ButtonFeedback::OnDisable() {
    held_ = false;
    if (moving_) Rest();
}

void ButtonFeedback::Rest() {
    squeeze_.value = 1;
    squeeze_.animating = false;
    Apply(1);
    moving_ = false;
}

void ButtonFeedback::Apply(float f) {
    auto* rt = object->GetComponent<eng::RectTransform>();
    if (!rt) return;
    // The rectangle itself is resized, by an even number of whole pixels each way, so framed
    // faces are redrawn crisply at the new size and labels keep their own pixel size.
    auto shrink = [](float size, float factor) { return 2 * std::round(size * (1 - factor) / 2); };
    const eng::Vec2 cut{shrink(baseSize_.x, f), shrink(baseSize_.y, f)};
    rt->sizeDelta = baseSizeDelta_ - cut;
    // The rectangle shrinks towards its pivot; moving the pivot by what comes off its side keeps
    // the middle where it was.
    const eng::Vec3& s = object->localScale;
    rt->anchoredPosition = baseAnchored_ + eng::Vec2((0.5f - rt->pivot.x) * cut.x * s.x,
                                                     (0.5f - rt->pivot.y) * cut.y * s.y);
}

}  // namespace Lyren
