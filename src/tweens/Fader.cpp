#include "tweens/Fader.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

void Fader::Awake() {
    if (!renderer) renderer = object->GetComponent<eng::SpriteRenderer>();
    if (renderer) baseColour = renderer->color;
}

void Fader::Start() {
    if (prepared_) return;
    fade = SimpleAnimation(0, 1, duration, SimpleAnimation::Curve::Linear, false, true);
    prepared_ = true;
}

float Fader::alpha() const {
    return renderer ? renderer->color.a : 0.f;
}

void Fader::alpha(float a) {
    if (renderer) renderer->color = {baseColour.r, baseColour.g, baseColour.b, a};
}

void Fader::FadeOut() {
    Run(outCurve);
}

void Fader::FadeIn() {
    Run(inCurve);
}

void Fader::Run(const eng::Curve& curve) {
    // A fade still running is let go first: setting the tween up again replaces its events, and
    // the runner, no longer hearing of the finish, would keep the tween (and keep writing
    // alpha) for good.
    if (GlobalAnimator::instance && GlobalAnimator::instance->IsRegistered(fade))
        GlobalAnimator::ClearAnimator(fade);
    fade.SetParams(0, 1, duration, curve, false, true, 0);
    prepared_ = true;
    GlobalAnimator::AnimateProperty([this](float v) { alpha(v); }, fade);
}

bool Fader::LoadCurves(const std::string& path) {
    std::string file = eng::Paths::Asset(path);
    nlohmann::json j;
    if (!eng::ReadJsonFile(file, j, "fade curves")) return false;
    eng::Curve in, out;
    std::string error;
    if (!j.contains("inCurve") || !eng::Curve::FromJson(j["inCurve"], in, error)) {
        eng::LogErrorF("Fade curves {}: inCurve.{}", file, error.empty() ? "missing" : error);
        return false;
    }
    if (!j.contains("outCurve") || !eng::Curve::FromJson(j["outCurve"], out, error)) {
        eng::LogErrorF("Fade curves {}: outCurve.{}", file, error.empty() ? "missing" : error);
        return false;
    }
    float d = duration;
    if (j.contains("duration")) {
        if (!j["duration"].is_number() || j["duration"].get<float>() <= 0) {
            eng::LogErrorF("Fade curves {}: duration: not a number of seconds above 0", file);
            return false;
        }
        d = j["duration"].get<float>();
    }
    inCurve = std::move(in);
    outCurve = std::move(out);
    duration = d;
    return true;
}

bool Fader::OnMessage(std::string_view method, const std::any&) {
    if (method == "FadeOut")
        FadeOut();
    else if (method == "FadeIn")
        FadeIn();
    else
        return false;
    return true;
}

Fader* BuildFader(eng::Engine& e, eng::Object* parent) {
    constexpr const char* kAsset = "wipes/fade_curves.json";
    eng::Object* o = e.CreateObject("Fader", parent);
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sortingLayer = "UI";
    if (auto tex = eng::Texture::Load(eng::Paths::Asset("wipes/fade.png")))
        r->sprite = eng::Sprite::FromTexture(tex);
    auto* fader = o->AddComponent<Fader>();
    fader->renderer = r;
    fader->LoadCurves(kAsset);

    // How far the cover reaches and where it sorts are content of the same file.
    // LoadCurves has already said what is wrong with a bad file.
    nlohmann::json j = nlohmann::json::object();
    std::string text;
    if (eng::Paths::ReadFile(eng::Paths::Asset(kAsset), text)) {
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_object()) j = std::move(parsed);
    }
    r->sortingOrder = j.value("sortingOrder", 1000);
    eng::Vec2 cover{6, 10};
    if (j.contains("cover") && j["cover"].is_array() && j["cover"].size() == 2 &&
        j["cover"][0].is_number() && j["cover"][1].is_number())
        cover = {j["cover"][0].get<float>(), j["cover"][1].get<float>()};
    // Without its picture (the loader said why) the fader stays invisible and fades nothing.
    if (r->sprite && r->sprite->size().x > 0 && r->sprite->size().y > 0)
        o->localScale = {cover.x / r->sprite->size().x, cover.y / r->sprite->size().y, 1};
    fader->alpha(0);
    return fader;
}

}  // namespace Lyren
