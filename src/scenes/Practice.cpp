#include "scenes/Practice.h"

#include <nlohmann/json.hpp>

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "archer/CircularContact.h"
#include "archer/ContactFoliage.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "archer/SparkleEmitter.h"
#include "archer/SurfaceContact.h"
#include "archer/Wind.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/Display.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "generation/TrajectoryMapper.h"
#include "items/InventoryMenu.h"
#include "items/ItemsContent.h"
#include "items/ShopMenu.h"
#include "items/records/ShopItem.h"
#include "scenes/Content.h"
#include "scenes/FigureContent.h"
#include "scenes/Pickups.h"
#include "scenes/Scenes.h"
#include "scenes/Shop.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "tweens/GlobalAnimator.h"
#include "world/records/DataLibrary.h"

namespace Lyren::Scenes {

namespace {

namespace AC = ArcherContent;
const std::string kFile = "archer/practice.json";

struct Layout {
    Layout(const nlohmann::json& j_, eng::Engine& e_) : j(j_), e(e_) {}
    const nlohmann::json& j;
    eng::Engine& e;
    eng::Vec2 origin{-0.72f, -1.52f};
    float block = 0.16f;
    float radius = 0.1f, lift = 0.05f;
    float inset = 0.02f;  // a ledge's solid top lies this far below its drawn top
    int wallLayer = -1, contactLayer = -1;
    std::map<std::string, std::vector<SurfaceContact*>> ledges;  // by name, one per column

    eng::Vec2 Cell(float col, float row) const { return origin + eng::Vec2(col, row) * block; }

    const Vanta::Sheet* Art(const char* key) const {
        std::string path = j.value("/art"_json_pointer, nlohmann::json::object()).value(key, "");
        return path.empty() ? nullptr : Vanta::Sheets::Get(path);
    }

    eng::SpriteRenderer* Sprite(eng::Object* parent, const char* name, const Vanta::Sheet* sheet,
                                eng::Vec2 at, const char* layer = "Default") {
        eng::Object* o = e.CreateObject(name, parent);
        o->SetPosition({at.x, at.y, 0});
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        if (sheet && !sheet->spriteList.empty()) r->sprite = sheet->spriteList.front();
        r->sortingLayer = layer;
        return r;
    }

    // A solid box the planned paths bounce off, drawn as blocks (`top` on its top row when set).
    // The archer rests on the drawn top, just above the solid, so paths planned from there don't
    // start inside the ledge and bounce off it at once.
    void Solid(const std::string& name, int col0, int col1, int row0, int row1,
               const Vanta::Sheet* art, const Vanta::Sheet* top = nullptr) {
        eng::Object* o = e.CreateObject(name);
        eng::Vec2 lo = Cell(float(col0), float(row0)), hi = Cell(float(col1), float(row1));
        eng::Vec2 centre = (lo + hi) * 0.5f;
        o->SetPosition({centre.x, centre.y, 0});
        o->tag = TrajectoryMapper::kWallTag;
        if (wallLayer >= 0) o->layer = wallLayer;
        auto* box = o->AddComponent<eng::BoxCollider2D>();
        float sink = top ? inset : 0;
        box->size = {float(col1 - col0 + 1) * block, float(row1 - row0 + 1) * block - sink};
        box->offset = {0, -sink / 2};
        for (int c = col0; c <= col1; ++c)
            for (int r = row0; r <= row1; ++r)
                Sprite(o, "Block", r == row1 && top ? top : art, Cell(float(c), float(r)));
    }

    // A contact whose circle rises a little above `at`, where the archer stands.
    template <class T>
    T* MakeContact(const std::string& name, eng::Vec2 at, float r, eng::Vec2 offset) {
        eng::Object* o = e.CreateObject(name);
        o->SetPosition({at.x, at.y, 0});
        if (contactLayer >= 0) o->layer = contactLayer;
        o->SetActive(false);
        auto* circle = o->AddComponent<eng::CircleCollider2D>();
        circle->radius = r;
        circle->offset = offset;
        circle->isTrigger = true;
        T* c = o->AddComponent<T>();
        c->col = circle;
        return c;
    }

    SurfaceContact* Surface(const std::string& name, eng::Vec2 top) {
        auto* c = MakeContact<SurfaceContact>(name, top, radius, {0, lift});
        c->directions = {SurfaceContact::Direction::Up};
        c->snapY = true;
        c->anchorPoint = c->object;
        c->object->SetActive(true);
        return c;
    }

    void Ledge(const nlohmann::json& l, const Vanta::Sheet* art) {
        std::string name = l.value("name", "Ledge");
        int row = l.value("row", 0), depth = std::max(1, l.value("depth", 1));
        auto cols = l.value("cols", std::vector<int>{0, 0});
        if (cols.size() != 2 || cols[1] < cols[0]) {
            eng::LogErrorF("{}: ledge {}: cols must be [first, last]", kFile, name);
            return;
        }
        Solid(name, cols[0], cols[1], row - depth + 1, row, Art("fill"), art);
        float top = Cell(0, float(row)).y + block / 2;
        for (int c = cols[0]; c <= cols[1]; ++c)
            ledges[name].push_back(Surface(name + " contact", {Cell(float(c), 0).x, top}));
    }

    SurfaceContact* LedgeContact(const nlohmann::json& ref) const {
        if (!ref.is_array() || ref.size() != 2 || !ref[0].is_string() ||
            !ref[1].is_number_integer())
            return nullptr;
        auto it = ledges.find(ref[0].get<std::string>());
        if (it == ledges.end()) return nullptr;
        // The index counts the ledge's columns from its first.
        int i = ref[1].get<int>();
        return i >= 0 && size_t(i) < it->second.size() ? it->second[size_t(i)] : nullptr;
    }
};

// The merchant waiting at a place of the layout, with its shop, as at a first meeting:
//   "merchant": {"position": [x, y]}
void BuildMerchantStand(eng::Engine& e, const Layout& L, GameEngine& hub, const DataLibrary* lib,
                        InventoryMenu* inventoryMenu) {
    if (!L.j.contains("merchant")) return;
    ShopMenu* shop = BuildShop(e, lib, inventoryMenu ? inventoryMenu->bag : nullptr);
    SequencePlayer* player =
        shop ? BuildSequencePlayer(e, shop->textEngine, "Shop Sequence Player", shop->object)
             : nullptr;
    Merchant* merchant = BuildMerchant(e, shop, player);
    hub.merchant = merchant;
    eng::Vec2 at = AC::Vector(L.j["merchant"], "position", {0, 0}, kFile);
    merchant->SetPosition(at);
    merchant->object->SetActive(true);
}

// The inventory, and the items the layout puts down on the archer's way:
//   "pickups": [{"item": <item name>, "position": [x, y]}, ...]
void BuildItems(eng::Engine& e, const Layout& L, GameEngine& hub) {
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    InventoryMenu* inventoryMenu = ItemsContent::Build(e, hub, lib);
    BuildMerchantStand(e, L, hub, lib, inventoryMenu);
    for (const auto& p : L.j.value("pickups", nlohmann::json::array())) {
        std::string name = p.value("item", "");
        const ShopItem* item = nullptr;
        if (lib)
            for (const ShopItem& i : lib->items)
                if (i.name == name) item = &i;
        if (!item) {
            eng::LogErrorF("{}: pickups: no item is named '{}'", kFile, name);
            continue;
        }
        Item* pickup = BuildPickup(e, name + " pick-up", item, name == "Trinket");
        eng::Vec2 at = AC::Vector(p, "position", {0, 0}, kFile);
        pickup->object->SetPosition({at.x, at.y, 0});
        pickup->Prepare();
        pickup->object->SetActive(true);
    }
}

void BuildPractice(eng::Engine& e) {
    nlohmann::json j;
    AC::ReadJson(kFile, j);
    Layout L{j, e};
    L.wallLayer = e.layers.NameToLayer(TrajectoryMapper::kWallLayer);
    L.contactLayer = e.layers.NameToLayer(TrajectoryMapper::kContactLayer);
    if (L.wallLayer < 0 || L.contactLayer < 0)
        eng::LogError(
            "Practice: the physics layers \"Collider\" and \"Solution\" are not named; paths won't "
            "bounce");
    const nlohmann::json& grid = j.value("grid", nlohmann::json::object());
    L.origin = AC::Vector(grid, "origin", L.origin, kFile);
    L.block = AC::Number(grid, "block", L.block, kFile);
    L.inset = AC::Number(grid, "inset", L.inset, kFile);
    const nlohmann::json& contactTuning = j.value("contact", nlohmann::json::object());
    L.radius = AC::Number(contactTuning, "radius", L.radius, kFile);
    L.lift = AC::Number(contactTuning, "lift", L.lift, kFile);
    e.GetModule<eng::Physics2D>().SetGravity(AC::Vector(j, "gravity", {0, -9.81f}, kFile));

    // The application hub brings the clock, the sound and the saved progress that pick-ups and
    // the inventory go to. The practice ground is where a player asked to be: never the tutorial.
    const bool toTutorial = GameSystem::sendNewPlayerToTutorial;
    GameSystem::sendNewPlayerToTutorial = false;
    BuildHub(e);
    GameSystem::sendNewPlayerToTutorial = toTutorial;

    eng::Rgba background = eng::Rgba::black();
    eng::Rgba::FromHex(j.value("background", "#25203a").c_str(), background);
    eng::Camera* cam = BuildMainCamera(e, background);
    auto* gameCam = cam->object->AddComponent<GameCamera>();

    eng::Object* hubObj = e.CreateObject("GameEngine");
    auto* hub = hubObj->AddComponent<GameEngine>();
    hub->cam = cam;
    hub->gameCam = gameCam;

    // In front of everything, so a press anywhere on the field reaches the capture first.
    eng::Object* area = e.CreateObject("Pointer Capture");
    area->localPosition = {0, 0, -5};
    area->AddComponent<eng::BoxCollider2D>()->size = GameEngine::camSize();
    area->GetComponent<eng::BoxCollider2D>()->isTrigger = true;
    hub->input = area->AddComponent<InputCapture>();

    // The tweens of dialogue boxes and menus, and the puffs the sheets call for.
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
    e.CreateObject("Animation Effects")->AddComponent<Vanta::AnimationEffectPool>();

    eng::Object* windObj = e.CreateObject("Wind");
    windObj->SetActive(false);
    auto* wind = windObj->AddComponent<Wind>();
    wind->singleton = true;
    const nlohmann::json& windTuning = j.value("wind", nlohmann::json::object());
    wind->noiseScale = AC::Number(windTuning, "noiseScale", wind->noiseScale, kFile);
    wind->curve = AC::CurveField(windTuning, "curve", wind->curve, kFile);
    windObj->SetActive(true);

    for (const auto& w : j.value("walls", nlohmann::json::array())) {
        auto rows = w.value("rows", std::vector<int>{0, 19});
        int col = w.value("col", 0);
        if (rows.size() == 2)
            L.Solid(w.value("name", "Wall"), col, col, rows[0], rows[1], L.Art("wall"));
    }
    for (const auto& l : j.value("ledges", nlohmann::json::array())) L.Ledge(l, L.Art("ledge"));

    // One-way grass: only contacts, no solid, so rising paths pass through and falling ones stop.
    if (j.contains("grass")) {
        const nlohmann::json& g = j["grass"];
        auto cols = g.value("cols", std::vector<int>{0, 0});
        float top = L.Cell(0, float(g.value("row", 0))).y + L.block / 2;
        const Vanta::Sheet* art = L.Art("grass");
        for (int c = cols.size() == 2 ? cols[0] : 0; cols.size() == 2 && c <= cols[1]; ++c) {
            SurfaceContact* s = L.Surface("Grass contact", {L.Cell(float(c), 0).x, top});
            eng::SpriteRenderer* r = L.Sprite(s->object, "Tuft", art, s->position(), "Foreground");
            r->object->SetActive(false);
            auto* anim = r->object->AddComponent<Vanta::BoxAnimator>();
            anim->spriteRenderer = r;
            anim->mySheet = art;
            auto* foliage = r->object->AddComponent<ContactFoliage>();
            foliage->bg = anim;
            r->object->SetActive(true);
        }
    }

    if (j.contains("ring")) {
        const nlohmann::json& rj = j["ring"];
        eng::Vec2 at = AC::Vector(rj, "position", {0, 0}, kFile);
        auto* ring =
            L.MakeContact<CircularContact>("Ring", at, AC::Number(rj, "radius", 0.08f, kFile), {});
        ring->reached = rj.value("reached", false);
        ring->connectingContact =
            rj.contains("connectTo") ? L.LedgeContact(rj["connectTo"]) : nullptr;
        L.Sprite(ring->object, "Ring Art", L.Art("ring"), at);
        ring->line = L.Sprite(ring->object, "Line", L.Art("line"), at, "Background");
        ring->connectingLine =
            L.Sprite(ring->object, "Connecting Line", L.Art("line"), at, "Background");
        eng::Object* sparkles = e.CreateObject("Sparkles", ring->object);
        sparkles->SetPosition({at.x, at.y, 0});
        ring->particleSystem = sparkles->AddComponent<SparkleEmitter>();
        if (const Vanta::Sheet* s = L.Art("sparkle")) ring->particleSystem->frames = s->spriteList;
        ring->object->SetActive(true);
    }

    eng::Object* archerObj = AC::BuildArcher(e);
    auto* archer = archerObj->GetComponent<Archer>();
    archer->SetContact(j.contains("start") ? L.LedgeContact(j["start"]) : nullptr);
    if (!archer->contact())
        eng::LogWarningF("{}: start: no such ledge contact; the archer starts where it is", kFile);
    hub->archer = archer;
    hub->archerObject = archerObj;
    AC::BuildGuide(e);
    // B shows the archer in her other look and back, to try it out here.
    AC::BuildAppearanceSwitcher(e)->debugKey = eng::Key::B;
    BuildItems(e, L, *hub);
}

}  // namespace

void BuildPracticeScene(eng::Engine& e) {
    BuildPractice(e);
}

}  // namespace Lyren::Scenes
