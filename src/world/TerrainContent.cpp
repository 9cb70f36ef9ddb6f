#include "world/TerrainContent.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "archer/ContactFoliage.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "frame/ObjectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "world/ScreenWriter.h"
#include "world/TerrainTiles.h"

namespace Lyren::TerrainContent {

namespace {

using nlohmann::json;
namespace AC = ArcherContent;

const std::string kFile = "tiles/terrain.json";
constexpr const char* kGroundLayer = "Collider";
constexpr const char* kGroundTag = "LevelCollider";
constexpr const char* kContactLayer = "Solution";

const json& Section(const json& j, const char* key) {
    static const json empty = json::object();
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

std::string Text(const json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        eng::LogErrorF("{}: {}: expected a text", kFile, key);
        return fallback;
    }
    return j[key].get<std::string>();
}

bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) {
        eng::LogErrorF("{}: {}: expected true or false", kFile, key);
        return fallback;
    }
    return j[key].get<bool>();
}

int Count(const json& j, const char* key, int fallback, int min) {
    float v = AC::Number(j, key, float(fallback), kFile);
    if (v < float(min)) {
        eng::LogErrorF("{}: {}: {} is below {}", kFile, key, v, min);
        return fallback;
    }
    return int(v);
}

std::vector<SurfaceContact::Direction> Directions(
    const json& j, const std::vector<SurfaceContact::Direction>& fallback) {
    if (!j.contains("directions")) return fallback;
    const json& a = j["directions"];
    std::vector<SurfaceContact::Direction> out;
    bool ok = a.is_array();
    for (size_t i = 0; ok && i < a.size(); ++i) {
        std::string d = a[i].is_string() ? a[i].get<std::string>() : "";
        if (d == "Up")
            out.push_back(SurfaceContact::Direction::Up);
        else if (d == "Down")
            out.push_back(SurfaceContact::Direction::Down);
        else if (d == "Left")
            out.push_back(SurfaceContact::Direction::Left);
        else if (d == "Right")
            out.push_back(SurfaceContact::Direction::Right);
        else
            ok = false;
    }
    if (!ok) {
        eng::LogErrorF("{}: directions: expected a list of Up, Down, Left and Right", kFile);
        return fallback;
    }
    return out;
}

void ReadLook(const json& j, ContactLook& look) {
    look.radius = AC::Number(j, "radius", look.radius, kFile);
    look.offset = AC::Vector(j, "offset", look.offset, kFile);
    look.anchor = AC::Vector(j, "anchor", look.anchor, kFile);
    look.directions = Directions(j, look.directions);
    look.snapX = Flag(j, "snapX", look.snapX);
    look.snapY = Flag(j, "snapY", look.snapY);
    look.sortingLayer = Text(j, "sortingLayer", look.sortingLayer);
    look.sortingOrder = int(AC::Number(j, "sortingOrder", float(look.sortingOrder), kFile));
    look.swaySpeed = AC::Number(j, "swaySpeed", look.swaySpeed, kFile);
}

Tuning Read() {
    Tuning t;
    t.grass.offset = {0, 0.08f};
    t.grass.anchor = {0, 0.03f};
    t.grass.directions = {SurfaceContact::Direction::Up};
    t.grass.snapY = true;
    t.grass.sortingLayer = "Foreground";
    t.ivy.radius = 0.08f;
    t.ivy.anchor = {-0.04f, 0};
    t.ivy.snapX = true;
    t.ivy.sortingOrder = 1;
    json j;
    if (!AC::ReadJson(kFile, j)) return t;
    const json& w = Section(j, "writer");
    t.framesToLoad = Count(w, "framesToLoad", t.framesToLoad, 1);
    t.grassOffset = AC::Vector(w, "grassOffset", t.grassOffset, kFile);
    t.ivyOffset = AC::Vector(w, "ivyOffset", t.ivyOffset, kFile);
    t.colliderOffset = AC::Vector(w, "colliderOffset", t.colliderOffset, kFile);
    t.trinketOffset = AC::Vector(w, "trinketOffset", t.trinketOffset, kFile);
    t.creatureOffset = AC::Vector(w, "creatureOffset", t.creatureOffset, kFile);
    t.cageOffset = AC::Vector(w, "cageOffset", t.cageOffset, kFile);
    t.windowTile = Text(w, "windowTile", t.windowTile);
    t.solutionTile = Text(w, "solutionTile", t.solutionTile);
    const json& m = Section(j, "map");
    t.mapSortingLayer = Text(m, "sortingLayer", t.mapSortingLayer);
    t.mapSortingOrder = int(AC::Number(m, "sortingOrder", float(t.mapSortingOrder), kFile));
    const json& p = Section(j, "pools");
    t.grassPool = Count(p, "grass", t.grassPool, 0);
    t.ivyPool = Count(p, "ivy", t.ivyPool, 0);
    t.colliderPool = Count(p, "colliders", t.colliderPool, 0);
    const json& g = Section(j, "ground");
    t.groundSize = AC::Vector(g, "size", t.groundSize, kFile);
    t.groundMaterial.friction = AC::Number(g, "friction", t.groundMaterial.friction, kFile);
    t.groundMaterial.bounciness = AC::Number(g, "bounciness", t.groundMaterial.bounciness, kFile);
    ReadLook(Section(j, "grass"), t.grass);
    ReadLook(Section(j, "ivy"), t.ivy);
    for (const auto& [name, entry] : Section(j, "templates").items()) {
        Tuning::Template tp{Text(entry, "kind", ""), Text(entry, "sheet", "")};
        if (!entry.is_object() || (tp.kind != "grass" && tp.kind != "ivy") || tp.sheet.empty()) {
            eng::LogErrorF("{}: templates: '{}' needs a kind (grass or ivy) and a sheet", kFile,
                           name);
            continue;
        }
        t.templates[name] = tp;
    }
    return t;
}

int LayerOf(eng::Engine& e, const char* name) {
    int l = e.layers.NameToLayer(name);
    if (l < 0)
        eng::LogErrorF("The physics layer \"{}\" is not named; terrain goes on layer 0", name);
    return l < 0 ? 0 : l;
}

// The contact part of a tuft or an ivy: its circle on the contacts' layer and its anchor.
SurfaceContact* AddContact(eng::Engine& e, eng::Object* o, const ContactLook& look) {
    o->layer = LayerOf(e, kContactLayer);
    auto* circle = o->AddComponent<eng::CircleCollider2D>();
    circle->radius = look.radius;
    circle->offset = look.offset;
    circle->isTrigger = true;
    auto* contact = o->AddComponent<SurfaceContact>();
    contact->col = circle;
    contact->directions = look.directions;
    contact->snapX = look.snapX;
    contact->snapY = look.snapY;
    eng::Object* anchor = e.CreateObject("anchor", o);
    anchor->localPosition = {look.anchor.x, look.anchor.y, 0};
    contact->anchorPoint = anchor;
    return contact;
}

eng::SpriteRenderer* AddSprite(eng::Object* o, const Vanta::Sheet* sheet, const ContactLook& look) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    if (sheet && !sheet->spriteList.empty()) r->sprite = sheet->spriteList.front();
    r->sortingLayer = look.sortingLayer;
    r->sortingOrder = look.sortingOrder;
    return r;
}

eng::Object* BuildGrass(eng::Engine& e, eng::Object* parent, const std::string& name,
                        const Vanta::Sheet* sheet, const ContactLook& look) {
    eng::Object* o = e.CreateObject(name, parent);
    o->SetActive(false);
    AddContact(e, o, look);
    auto* r = AddSprite(o, sheet, look);
    auto* anim = o->AddComponent<Vanta::BoxAnimator>();
    anim->spriteRenderer = r;
    anim->mySheet = sheet;
    auto* foliage = o->AddComponent<ContactFoliage>();
    foliage->bg = anim;
    foliage->speed = look.swaySpeed;
    o->SetActive(true);
    return o;
}

eng::Object* BuildIvy(eng::Engine& e, eng::Object* parent, const std::string& name,
                      const Vanta::Sheet* sheet, const ContactLook& look) {
    eng::Object* o = e.CreateObject(name, parent);
    o->SetActive(false);
    AddContact(e, o, look);
    AddSprite(o, sheet, look);
    o->SetActive(true);
    return o;
}

eng::Object* BuildGroundCollider(eng::Engine& e, eng::Object* parent, eng::Vec2 size) {
    eng::Object* o = e.CreateObject("ground collider", parent);
    o->SetActive(false);
    o->layer = LayerOf(e, kGroundLayer);
    o->tag = kGroundTag;
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    box->size = size;
    box->usedByComposite = true;
    o->SetActive(true);
    return o;
}

ObjectPool* MakePool(eng::Engine& e, eng::Object* parent, const char* name, int size) {
    auto* pool = e.CreateObject(name, parent)->AddComponent<ObjectPool>();
    pool->maxQueueSize = size;
    return pool;
}

}  // namespace

const Tuning& GetTuning() {
    static const Tuning t = Read();
    return t;
}

void RegisterTemplates(eng::Engine& e) {
    const Tuning& t = GetTuning();
    e.RegisterTemplate(kColliderTemplate,
                       [size = t.groundSize](eng::Engine& en, eng::Object* parent) {
                           return BuildGroundCollider(en, parent, size);
                       });
    for (const auto& [name, tp] : t.templates) {
        const Vanta::Sheet* sheet = Vanta::Sheets::Get(tp.sheet);
        if (!sheet)
            eng::LogErrorF("{}: the {} '{}' has no sheet; it is drawn with nothing", kFile, tp.kind,
                           name);
        bool grass = tp.kind == "grass";
        const ContactLook look = grass ? t.grass : t.ivy;
        e.RegisterTemplate(name, [name, sheet, look, grass](eng::Engine& en, eng::Object* parent) {
            return grass ? BuildGrass(en, parent, name, sheet, look)
                         : BuildIvy(en, parent, name, sheet, look);
        });
    }
}

eng::Tilemap* BuildMap(eng::Engine& e, eng::Object* parent) {
    const Tuning& t = GetTuning();
    eng::Object* o = e.CreateObject("Map", parent);
    auto* map = o->AddComponent<eng::Tilemap>();
    auto* r = o->AddComponent<eng::TilemapRenderer>();
    r->sortingLayer = t.mapSortingLayer;
    r->sortingOrder = t.mapSortingOrder;
    return map;
}

ScreenWriter* BuildScreenWriter(eng::Engine& e, eng::Object* parent, eng::Tilemap* map,
                                const Environment* environment, Wind* wind,
                                const std::string& name) {
    const Tuning& t = GetTuning();
    eng::Object* o = e.CreateObject(name, parent);
    o->SetActive(false);

    eng::Object* terrain = e.CreateObject("Terrain", o);
    terrain->layer = LayerOf(e, kGroundLayer);
    terrain->tag = kGroundTag;
    terrain->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
    auto* composite = terrain->AddComponent<eng::CompositeCollider2D>();
    composite->material = t.groundMaterial;

    auto* w = o->AddComponent<ScreenWriter>();
    w->map = map;
    w->colliderContainer = terrain;
    w->compositeCollider = composite;
    w->environment = environment;
    w->wind = wind;
    w->grassPool = MakePool(e, o, "Grass Pool", t.grassPool);
    w->ivyPool = MakePool(e, o, "Ivy Pool", t.ivyPool);
    w->colliderPool = MakePool(e, o, "Collider Pool", t.colliderPool);
    if (const eng::ObjectTemplate* c = e.GetTemplate(kColliderTemplate))
        w->colliderPool->myObject = *c;
    else
        eng::LogErrorF("ScreenWriter '{}': the template '{}' isn't registered", name,
                       kColliderTemplate);
    w->windowTile = TerrainTiles::Get(t.windowTile);
    w->solutionTile = TerrainTiles::Get(t.solutionTile);
    w->framesToLoad = t.framesToLoad;
    w->grassOffset = t.grassOffset;
    w->ivyOffset = t.ivyOffset;
    w->colliderOffset = t.colliderOffset;
    w->trinketOffset = t.trinketOffset;
    w->creatureOffset = t.creatureOffset;
    w->cageOffset = t.cageOffset;
    o->SetActive(true);
    return w;
}

}  // namespace Lyren::TerrainContent
