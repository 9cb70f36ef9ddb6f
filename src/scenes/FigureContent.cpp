/*
 * Turns two creature JSON files into scene objects with a sprite, a kinematic body, an animator,
 * behaviour and a tap box, and builds the sequence players that speak for them. The caller makes a
 * player first and passes it in, because the figures just store the pointer. Settings are read
 * with fallbacks, so a figure is still built when its file can't be read. The blacksmith is
 * switched on at the end of its builder, while the merchant is returned switched off.
 */
#include "scenes/FigureContent.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "creatures/Blacksmith.h"
#include "creatures/EndScreenNPC.h"
#include "creatures/Merchant.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "sound/SoundHub.h"
#include "story/SequenceLibrary.h"
#include "story/SequencePlayer.h"
#include "story/text/SpeechBubble.h"
#include "story/text/TextContent.h"

namespace Lyren::Scenes {

namespace {

// A missing key gives an empty string without a log line, so callers take empty as "not set". A
// value of another type is logged and also comes back empty. find() on JSON that isn't an object
// gives end(), so a malformed section reads as one with no keys.
std::string Text(const nlohmann::json& j, const char* key, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) {
        eng::LogErrorF("{}: {}: expected a name", file, key);
        return {};
    }
    return it->get<std::string>();
}

// Null has two causes: no name was given, which stays quiet here, or the named sheet couldn't be
// read, which is logged.
const Vanta::Sheet* SheetOf(const nlohmann::json& j, const char* key, const std::string& file) {
    const std::string path = Text(j, key, file);
    if (path.empty()) return nullptr;
    const Vanta::Sheet* sheet = Vanta::Sheets::Get(path);
    if (!sheet) eng::LogErrorF("{}: {}: the sheet {} can't be read", file, key, path);
    return sheet;
}

// In front of the view's pointer capture (which lies at depth -5), so taps reach the figures.
constexpr float kTapDepth = -6;

}  // namespace

SequencePlayer* BuildSequencePlayer(eng::Engine& e, TextEngine* box, const std::string& name,
                                    eng::Object* parent) {
    eng::Object* o = e.CreateObject(name, parent);
    auto* player = o->AddComponent<SequencePlayer>();
    player->textEngine = box;
    // A conversation that ends by opening the shop types on in the same box.
    player->hideWhenDone = parent == nullptr;
    return player;
}

Blacksmith* BuildBlacksmith(eng::Engine& e, eng::Object* parent, SequencePlayer* talk) {
    namespace AC = ArcherContent;
    const std::string file = "creatures/blacksmith.json";
    nlohmann::json j = nlohmann::json::object();
    // value() further down throws on JSON that isn't an object, so a failed read or a root of
    // another type is replaced by an empty one and the defaults apply.
    if (!eng::ReadJsonAsset(file, j, "blacksmith") || !j.is_object()) j = nlohmann::json::object();
    eng::Object* o = e.CreateObject("Blacksmith", parent);
    // Kept off while the components are added and wired to each other, and switched on as the last
    // step.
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
    // Tapped once the world is finished, it has a word for the archer. The tap box stands in
    // front of the pointer capture that takes the archer's drags.
    auto* npc = o->AddComponent<EndScreenNPC>();
    // The two behaviours share one animator, sheet and rate, so this must come after the smith's
    // own sheet and rate have been read.
    npc->animator = animator;
    npc->s_idle = smith->s_idle;
    npc->idleRate = smith->idleRate;
    npc->sequencePlayer = talk;
    if (std::string name = Text(j, "sequence", file); !name.empty())
        npc->endOfLevelSequence = e.GetModule<SequenceLibrary>().Get(name);
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    const nlohmann::json tap = j.value("tap", nlohmann::json::object());
    // With the defaults the box reaches from 0.15 - 0.15 = 0 to 0.15 + 0.15 = 0.3 in height, so it
    // stands on the figure's origin.
    box->size = AC::Vector(tap, "size", {0.4f, 0.3f}, file);
    box->offset = AC::Vector(tap, "centre", {0, 0.15f}, file);
    box->isTrigger = true;
    // The box sits on the figure itself, so sprite and box move to this depth together. It has to
    // follow the placing above, which sets z to 0.
    o->localPosition.z = kTapDepth;
    o->SetActive(true);
    return smith;
}

Merchant* BuildMerchant(eng::Engine& e, ShopMenu* shop, SequencePlayer* shopPlayer) {
    namespace AC = ArcherContent;
    const std::string file = "creatures/merchant.json";
    nlohmann::json j = nlohmann::json::object();
    if (!eng::ReadJsonAsset(file, j, "merchant") || !j.is_object()) j = nlohmann::json::object();
    eng::Object* o = e.CreateObject("Merchant");
    o->SetActive(false);
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    if (std::string layer = Text(j, "sortingLayer", file); !layer.empty()) r->sortingLayer = layer;
    r->sortingOrder = int(AC::Number(j, "sortingOrder", 2, file));
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* animator = o->AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = r;
    animator->rigidBody = body;
    auto* m = o->AddComponent<Merchant>();
    m->animator = animator;
    const nlohmann::json sheets = j.value("sheets", nlohmann::json::object());
    m->s_idle = SheetOf(sheets, "idle", file);
    m->s_idle_right = SheetOf(sheets, "right", file);
    m->s_idle_left = SheetOf(sheets, "left", file);
    m->s_idle_down = SheetOf(sheets, "down", file);
    const nlohmann::json seqs = j.value("sequences", nlohmann::json::object());
    SequenceLibrary& library = e.GetModule<SequenceLibrary>();
    // An absent name gives null without asking the library, so a conversation can be left out of
    // the file.
    auto seq = [&](const char* key) {
        std::string name = Text(seqs, key, file);
        return name.empty() ? nullptr : library.Get(name);
    };
    m->introSequence = seq("intro");
    m->timeSequence = seq("time");
    m->fallSequence = seq("fall");
    // Both pointers may be null: the scene passes no player when it has no shop.
    m->shopPlayer = shopPlayer;
    m->menu = shop;
    if (SoundHub::current) m->a_chirp = SoundHub::current->Clip(Text(j, "chirp", file));

    // The tap box, in front of the pointer capture that takes the archer's drags.
    eng::Object* tapArea = e.CreateObject("Merchant Tap", o);
    // Unlike the blacksmith's, this box is on a child object, so only the child is brought forward
    // and the merchant's sprite keeps its own depth.
    tapArea->localPosition = {0, 0, kTapDepth};
    auto* box = tapArea->AddComponent<eng::BoxCollider2D>();
    const nlohmann::json tap = j.value("tap", nlohmann::json::object());
    box->size = AC::Vector(tap, "size", {0.3f, 0.34f}, file);
    box->offset = AC::Vector(tap, "centre", {0, 0.12f}, file);
    box->isTrigger = true;
    tapArea->AddComponent<MerchantTapArea>()->merchant = m;

    SpeechBubble* bubble = BuildSpeechBubble(e, o);
    const eng::Vec2 at = AC::Vector(j, "bubble", {0.02f, 0.3f}, file);
    // Relative to the merchant, so the bubble travels with it wherever it is placed.
    bubble->object->localPosition = {at.x, at.y, 0};
    m->bubble = bubble;
    return m;
}

}  // namespace Lyren::Scenes
