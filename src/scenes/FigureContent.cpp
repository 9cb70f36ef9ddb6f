#include "scenes/FigureContent.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "creatures/Blacksmith.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "sound/SoundHub.h"

namespace Lyren::Scenes {

namespace {

std::string Text(const nlohmann::json& j, const char* key, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) {
        eng::LogErrorF("{}: {}: expected a name", file, key);
        return {};
    }
    return it->get<std::string>();
}

const Vanta::Sheet* SheetOf(const nlohmann::json& j, const char* key, const std::string& file) {
    const std::string path = Text(j, key, file);
    if (path.empty()) return nullptr;
    const Vanta::Sheet* sheet = Vanta::Sheets::Get(path);
    if (!sheet) eng::LogErrorF("{}: {}: the sheet {} can't be read", file, key, path);
    return sheet;
}

}  // namespace

Blacksmith* BuildBlacksmith(eng::Engine& e, eng::Object* parent) {
    namespace AC = ArcherContent;
    const std::string file = "creatures/blacksmith.json";
    nlohmann::json j = nlohmann::json::object();
    if (!eng::ReadJsonAsset(file, j, "blacksmith") || !j.is_object()) j = nlohmann::json::object();
    eng::Object* o = e.CreateObject("Blacksmith", parent);
    o->SetActive(false);
    const eng::Vec2 at = AC::Vector(j, "at", {0.36f, 0.16f}, file);
    o->localPosition = {at.x, at.y, 0};
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    if (std::string layer = Text(j, "sortingLayer", file); !layer.empty()) r->sortingLayer = layer;
    r->sortingOrder = int(AC::Number(j, "sortingOrder", 1, file));
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* source = o->AddComponent<eng::AudioSource>();
    source->outputGroup = "SFX";
    auto* animator = o->AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = r;
    animator->rigidBody = body;
    auto* smith = o->AddComponent<Blacksmith>();
    smith->animator = animator;
    smith->aSource = source;
    smith->s_idle = SheetOf(j, "sheet", file);
    smith->idleRate = AC::Number(j, "rate", smith->idleRate, file);
    if (SoundHub::current) smith->a_anvilStrike = SoundHub::current->Clip(Text(j, "sound", file));
    o->SetActive(true);
    return smith;
}

}  // namespace Lyren::Scenes
