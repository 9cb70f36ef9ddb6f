/*
 * Builds the tutorial as one scene from a JSON file and returns the TutorialSequenceManager that
 * directs it. Places in the file are written as page, column and row, and Layout turns them into
 * world points, so slides, bubbles, birds and walls line up with the terrain. BuildTutorialScene
 * makes the hub and view first, then the pages, the archer and the creatures, filling in the
 * GameEngine hub as it goes, because PlaceCreature and the guided jump work from it. Last, the
 * manager is handed the sequences, bubbles, slides, walls, fader and music it needs.
 */
#include "scenes/TutorialScene.h"

#include <nlohmann/json.hpp>

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "archer/Wind.h"
#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "creatures/EagleContent.h"
#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/InputCapture.h"
#include "frame/PictureSize.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "generation/TrajectoryMapper.h"
#include "scenes/Content.h"
#include "scenes/CreatureContent.h"
#include "scenes/Demonstration.h"
#include "scenes/FigureContent.h"
#include "scenes/PlayView.h"
#include "scenes/Scenes.h"
#include "scenes/Tutorials.h"
#include "sheets/AnimationEffectPool.h"
#include "sheets/SheetLoader.h"
#include "sound/MusicPlayer.h"
#include "story/SequenceLibrary.h"
#include "story/SequencePlayer.h"
#include "story/text/SpeechBubble.h"
#include "story/text/TextContent.h"
#include "story/tutorials/EagleFlock.h"
#include "story/tutorials/IntroSlide.h"
#include "story/tutorials/TutorialBackground.h"
#include "story/tutorials/TutorialSequenceManager.h"
#include "story/tutorials/TutorialStoryExit.h"
#include "tweens/Fader.h"
#include "tweens/GlobalAnimator.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/DataLibrary.h"
#include "world/records/WorldFile.h"

namespace Lyren::Scenes {

namespace {

namespace AC = ArcherContent;
const std::string kFile = "tutorial/tutorial.json";
// In front of the archer: a press anywhere on the field reaches the capture first.

// The level's pages, one world of one screen each: every page is written by a writer of its own
// into a map of its own, placed one view's width to the right of the page before it.
class TutorialPages : public eng::Component {
  public:
    // Owns the worlds the writers point to, so the list must never grow past the room reserved in
    // BuildPages and must last as long as the writers. PlaceCreature also searches it for the
    // creature mark.
    std::vector<World> pages;
    std::vector<ScreenWriter*> writers;
};

// The archer comes down into the level from above the view at the start; the opening slide then
// throws her onto her first spot. Begun once her own start has run.
class DropIn : public eng::Component {
  public:
    Archer* archer = nullptr;
    void Start() override { StartRoutine(Drop()); }

  private:
    eng::Routine Drop() {
        // The wait lets the archer's Start run first, whichever of the two components happens to
        // start earlier.
        co_await eng::NextFrame();
        if (archer) archer->DropFromPosition();
    }
};

struct Layout {
    // Both references must outlive the Layout; in BuildTutorialScene they are the caller's engine
    // and a local that lasts for the whole build.
    const nlohmann::json& j;
    eng::Engine& e;
    float pageWidth = 1.8f;
    eng::Vec2 firstBlock{-0.72f, -1.36f};  // the centre of page 0's block (0, 0)

    // [page, column, row]: the centre of that block (fractions allowed).
    eng::Vec2 Point(const nlohmann::json& p, eng::Vec2 fallback) const {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
            !p[2].is_number()) {
            eng::LogErrorF("{}: a place is [page, column, row], not {}", kFile, p.dump());
            return fallback;
        }
        // With the default page width, [1, 2, 0] lands at x = -0.72 + 1.8 plus two blocks, and y =
        // -1.36. The column and row may be fractions, for places between blocks.
        return firstBlock + eng::Vec2(p[0].get<float>() * pageWidth, 0) +
               eng::Vec2(p[1].get<float>(), p[2].get<float>()) * Block::size;
    }
    // An absent key gives the world's origin without a word, while a malformed place gives it with
    // a log entry.
    eng::Vec2 PointAt(const nlohmann::json& owner, const char* key) const {
        return owner.contains(key) ? Point(owner[key], eng::Vec2{}) : eng::Vec2{};
    }
    // [page, first column, first row, last column, last row]: the blocks it covers.
    eng::Rect2 Zone(const nlohmann::json& owner, const char* key) const {
        const nlohmann::json z = eng::ValueOr(owner, key, nlohmann::json::array(), kFile);
        if (!z.is_array() || z.size() != 5) {
            eng::LogErrorF("{}: {} is [page, first column, first row, last column, last row]",
                           kFile, key);
            return {0, 0, 0, 0};
        }
        for (const auto& n : z)
            if (!n.is_number()) {
                eng::LogErrorF("{}: {}: expected numbers", kFile, key);
                return {0, 0, 0, 0};
            }
        // Both corners lie on the same page and are the centres of their blocks, so the rectangle
        // below is widened by half a block on each side. Columns 2 to 4 span two blocks between
        // centres and come out three blocks wide. The first corner must be the lower left one: 4
        // to 2 would give a width of minus one block.
        eng::Vec2 lo = Point(nlohmann::json::array({z[0], z[1], z[2]}), eng::Vec2{});
        eng::Vec2 hi = Point(nlohmann::json::array({z[0], z[3], z[4]}), eng::Vec2{});
        const float h = Block::size / 2;
        return {lo.x - h, lo.y - h, hi.x - lo.x + Block::size, hi.y - lo.y + Block::size};
    }
    // The owner may be anything, even a value that isn't an object; that counts as the name being
    // absent.
    std::string Name(const nlohmann::json& owner, const char* key,
                     const std::string& fallback = {}) const {
        if (!owner.is_object() || !owner.contains(key)) return fallback;
        if (!owner[key].is_string()) {
            eng::LogErrorF("{}: {}: expected a name", kFile, key);
            return fallback;
        }
        return owner[key].get<std::string>();
    }
    // Returned by value, so callers keep a copy of their own and an absent part is simply an empty
    // object.
    nlohmann::json Part(const char* key) const {
        return eng::ValueOr(j, key, nlohmann::json::object(), kFile);
    }

    eng::SpritePtr Frame(const std::string& sheet, size_t i = 0) const {
        // No name means no picture was asked for, so it isn't logged; a sheet that can't be had or
        // is too short is.
        if (sheet.empty()) return nullptr;
        const Vanta::Sheet* s = Vanta::Sheets::Get(sheet);
        if (!s || s->spriteList.size() <= i) {
            eng::LogErrorF("{}: no picture {} of the sheet {}", kFile, i, sheet);
            return nullptr;
        }
        return s->spriteList[i];
    }
    std::shared_ptr<const EventSequence> Sequence(const nlohmann::json& owner,
                                                  const char* key) const {
        // Null when the owner names no sequence, so a step of the story can be left without one.
        std::string name = Name(owner, key);
        return name.empty() ? nullptr : e.GetModule<SequenceLibrary>().Get(name);
    }
    // A trigger or solid box over `zone`, switched on or off.
    eng::BoxCollider2D* Box(const std::string& name, eng::Rect2 zone, bool trigger,
                            eng::Object* parent = nullptr) const {
        eng::Object* o = e.CreateObject(name, parent);
        // A zone's x and y are its lower left corner, while the collider spreads evenly about its
        // object, so the object goes to the zone's middle.
        o->SetPosition({zone.x + zone.width / 2, zone.y + zone.height / 2, 0});
        auto* b = o->AddComponent<eng::BoxCollider2D>();
        b->size = {zone.width, zone.height};
        b->isTrigger = trigger;
        return b;
    }
};

// The pages, written at once: the level is small and the story starts on its first frame.
void BuildPages(const Layout& L, Wind* wind) {
    const std::string path = L.Name(L.j, "level", "tutorial/level.world");
    std::optional<ScriptableWorld> level = WorldFile::Load(eng::Paths::Asset(path), path);
    if (!level || !level->world || level->world->screens.empty()) {
        eng::LogErrorF("{}: the level {} gives no pages", kFile, path);
        return;
    }
    // Without a game system or library there is no environment record, and the writers are given
    // null for it.
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    const Environment* env = lib ? lib->GetEnvironment(level->world->environment) : nullptr;
    auto* pages = L.e.CreateObject("Tutorial Pages")->AddComponent<TutorialPages>();
    const World& all = *level->world;
    pages->pages.reserve(all.screens.size());  // the writers keep pointers into it
    TerrainContent::RegisterTemplates(L.e);
    const int framesToLoad = int(AC::Number(L.j, "framesToLoad", 1, kFile));
    for (size_t p = 0; p < all.screens.size(); ++p) {
        // Each page is a world with one screen, so its creature places are renumbered to screen 0:
        // a place on screen 2 of the level goes into page 2 only, with its position in the screen
        // unchanged.
        World page(all.name + " page " + std::to_string(p));
        page.environment = all.environment;
        page.screens = {all.screens[p]};
        for (const World::CreaturePlace& c : all.creaturePlaces)
            if (c.screen == int(p)) page.creaturePlaces.push_back({0, c.pos});
        pages->pages.push_back(std::move(page));
        eng::Object* node = L.e.CreateObject("Page " + std::to_string(p));
        // Where the screen scroller puts its map node for screen 0, a page further right.
        node->localPosition = {-0.96f + float(p) * L.pageWidth, -1.6f, 0};
        eng::Tilemap* map = TerrainContent::BuildMap(L.e, node);
        map->object->localPosition = {Block::size, Block::size, 0};
        ScreenWriter* w = TerrainContent::BuildScreenWriter(L.e, map->object, map, env, wind,
                                                            "Page Writer " + std::to_string(p));
        // At least one frame, whatever the file says, so zero and negative values count as 1.
        w->framesToLoad = std::max(1, framesToLoad);
        w->SetWorld(&pages->pages.back());
        // Index 0 on every page, as each writer's world holds just one screen.
        w->LoadAtIndex(0);
        pages->writers.push_back(w);
    }
}

IntroSlide* BuildSlide(const Layout& L, const char* key, Archer* archer, SequencePlayer* player) {
    // The key picks the entry under "slides" and also goes into the names of the objects made
    // here.
    const nlohmann::json s = eng::ValueOr(L.Part("slides"), key, nlohmann::json::object(), kFile);
    eng::BoxCollider2D* zone = L.Box(std::string("Slide ") + key, L.Zone(s, "zone"), true);
    auto* slide = zone->object->AddComponent<IntroSlide>();
    slide->lyren = archer;
    slide->player = player;
    slide->sequence = L.Sequence(s, "sequence");
    slide->startPos = L.PointAt(s, "from");
    slide->endPos = L.PointAt(s, "to");
    // The component's own power is the fallback, so the file need only name a power that differs.
    slide->power = AC::Number(s, "power", slide->power, kFile);
    // What closes behind the archer once she is through.
    if (s.contains("closes")) {
        eng::BoxCollider2D* wall =
            L.Box(std::string("Closed behind ") + key, L.Zone(s, "closes"), false);
        // The tag and layer TrajectoryMapper names for walls, so this box counts as one once it is
        // switched on.
        wall->object->tag = TrajectoryMapper::kWallTag;
        wall->object->layer = L.e.layers.NameToLayer(TrajectoryMapper::kWallLayer);
        // Off at first, since the archer has yet to pass through here; the slide holds it for
        // closing the way later.
        wall->SetEnabled(false);
        slide->collider = wall;
    }
    return slide;
}

SpeechBubble* BuildBubble(const Layout& L, const char* key) {
    const nlohmann::json b = eng::ValueOr(L.Part("bubbles"), key, nlohmann::json::object(), kFile);
    // Made without a parent, so the position from the file is a place in the world and the bubble
    // stays there when the view moves.
    SpeechBubble* bubble = BuildSpeechBubble(L.e, nullptr, L.Name(b, "asset", kTextAsset));
    eng::Vec2 at = L.PointAt(b, "position");
    bubble->object->SetPosition({at.x, at.y, 0});
    bubble->forceShow = eng::ValueOr(b, "forceShow", false, kFile);
    return bubble;
}

// A few bubbles that pop up one after the other once their controller is switched on.
eng::Animator* BuildBubbleCluster(const Layout& L) {
    const nlohmann::json c = L.Part("bubbleCluster");
    eng::Object* o = L.e.CreateObject("Bubble Cluster");
    eng::Vec2 at = L.PointAt(c, "position");
    o->SetPosition({at.x, at.y, 0});
    const std::string sheet = L.Name(c, "sheet");
    int i = 0;
    for (const auto& b : eng::ValueOr(c, "bubbles", nlohmann::json::array(), kFile)) {
        eng::Object* child = L.e.CreateObject("Bubble " + std::to_string(i), o);
        eng::Vec2 off = AC::Vector(b, "offset", {}, kFile);
        child->localPosition = {off.x, off.y, 0};
        child->localScale = {0, 0, 1};  // unseen until the controller plays
        // A negative frame turns into a huge index in the cast, which Frame rejects as out of
        // range: it is logged and the bubble has no picture.
        auto* r = child->AddComponent<eng::SpriteRenderer>(
            L.Frame(sheet, size_t(eng::ValueOr(b, "frame", 0, kFile))));
        r->sortingLayer = "Foreground";
        r->sortingOrder = 20;
        ++i;
    }
    // Added after the bubbles, because the controller's clips are what brings these children into
    // view.
    auto* a = o->AddComponent<eng::Animator>();
    a->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    a->LoadController(eng::Paths::Asset(L.Name(c, "controller")));
    // Kept off so the clip doesn't run at once; the manager holds this animator and can switch it
    // on at its moment in the story.
    a->SetEnabled(false);
    return a;
}

eng::Object* BuildFlock(const Layout& L) {
    const nlohmann::json f = L.Part("flock");
    eng::Object* o = L.e.CreateObject("Eagle Flock");
    // Switched off before the flock component is added, so the birds neither show nor fly until
    // the story turns this object on.
    o->SetActive(false);
    auto* flock = o->AddComponent<EagleFlock>();
    const std::string sheetName = L.Name(f, "sheet", "eagle/fly");
    // Without the sheet the frames stay empty, and the birds below are still made, only with no
    // picture.
    if (const Vanta::Sheet* s = Vanta::Sheets::Get(sheetName)) flock->frames = s->spriteList;
    flock->frameRate = AC::Number(f, "frameRate", flock->frameRate, kFile);
    int i = 0;
    for (const auto& b : eng::ValueOr(f, "birds", nlohmann::json::array(), kFile)) {
        eng::Object* bird = L.e.CreateObject("Flock Eagle " + std::to_string(i++), o);
        eng::Vec2 at = L.PointAt(b, "position");
        // A world place used as a local one; the two agree because the flock's own object is left
        // at the origin.
        bird->localPosition = {at.x, at.y, 0};
        auto* r = bird->AddComponent<eng::SpriteRenderer>(
            flock->frames.empty() ? nullptr : flock->frames.front());
        r->sortingLayer = "Character";
        r->sortingOrder = 5;
        flock->birds.push_back(
            {r, AC::Vector(b, "velocity", {0, 1}, kFile), AC::Number(b, "phase", 0, kFile)});
    }
    return o;
}

// The caged creature and its eagle at the level's creature mark ('c'), as a screen writer places
// them at a cage.
void PlaceCreature(const Layout& L, GameEngine& hub) {
    const nlohmann::json c = L.Part("creature");
    auto* pages = L.e.FindComponent<TutorialPages>();
    std::optional<eng::Vec2> mark;
    size_t page = 0;
    // Stops at the first page that has a mark and takes only the first mark on it. If BuildPages
    // gave up early there are no pages at all, which ends in the same log entry as a level without
    // a mark.
    for (size_t p = 0; pages && p < pages->pages.size() && !mark; ++p)
        if (!pages->pages[p].creaturePlaces.empty()) {
            eng::Vec2i at = pages->pages[p].creaturePlaces.front().pos;
            mark = eng::Vec2(float(at.x), float(at.y));
            page = p;
        }
    if (!mark) {
        eng::LogErrorF("{}: the level has no creature mark 'c'; the story has no creature", kFile);
        return;
    }
    const eng::Vec2 block = L.Point(nlohmann::json::array({page, mark->x, mark->y}), eng::Vec2{});
    // Point gives the block's centre, while the tuning's offsets are measured from its lower left
    // corner, so half a block comes off both ways.
    const eng::Vec2 corner = block - eng::Vec2(Block::size, Block::size) / 2;
    const TerrainContent::Tuning& t = TerrainContent::GetTuning();
    const eng::Vec3 cageAt{corner.x + t.cageOffset.x, corner.y + t.cageOffset.y, 0};
    if (hub.cage) {
        hub.cage->object->SetActive(true);
        // SetupScreen gets the place within the page, without the page's shift to the right. The
        // world position is set after it, so that is the one that stands.
        hub.cage->SetupScreen(*mark * Block::size + t.cageOffset);
        hub.cage->object->SetPosition(cageAt);
    }
    if (hub.eagle) {
        hub.eagle->object->SetActive(true);
        hub.eagle->Reset();
        // The eagle starts from the very spot of the cage. It is placed after Reset, so the reset
        // can't move it away again.
        hub.eagle->object->SetPosition(cageAt);
    }
    if (hub.stag) {
        const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
        const std::string kind = L.Name(c, "kind");
        // The loop doesn't stop at a match, so the last kind of that name counts. The creature
        // keeps a pointer into the library, which must outlive it.
        if (lib)
            for (const ScriptableCreature& k : lib->creatures)
                if (k.name == kind) hub.stag->creature = &k;
        // Logged only if the creature still has no kind, so one it already had before this call is
        // kept quietly.
        if (!hub.stag->creature) eng::LogErrorF("{}: creature: no kind is named '{}'", kFile, kind);
        hub.stag->object->SetActive(true);
        hub.stag->object->SetPosition(
            {corner.x + t.creatureOffset.x, corner.y + t.creatureOffset.y, 0});
        // Comes last, so the reset runs with the kind and the place already set.
        hub.stag->Reset();
    }
}

}  // namespace

TutorialSequenceManager* BuildTutorialScene(eng::Engine& e) {
    BuildHub(e);
    nlohmann::json j = nlohmann::json::object();
    AC::ReadJson(kFile, j);
    Layout L{j, e};
    // Without a width in the file a page is as wide as the view, so one page fills the screen at a
    // time. Set before anything asks for a point, since Point multiplies by it.
    L.pageWidth = AC::Number(j, "pageWidth", ViewSize().x, kFile);

    eng::Rgba sky = eng::Rgba::black();
    if (std::string hex = L.Name(j, "background");
        !hex.empty() && !eng::Rgba::FromHex(hex.c_str(), sky))
        eng::LogErrorF("{}: background: '{}' is not a colour", kFile, hex);
    const PlayView view = BuildPlayView(e, sky);
    eng::Object* camObj = view.camObj;
    GameCamera* gameCam = view.gameCam;
    GameEngine* hub = view.hub;
    auto* follow = camObj->AddComponent<FollowCamera>();
    follow->cam = gameCam;
    BuildAnimators(e);
    Wind* wind = BuildWind(e);

    // The backdrop of each page, behind everything and riding sideways with the view.
    eng::Object* backObj = e.CreateObject("Tutorial Background");
    // Five units further back than the objects at z 0, as well as first in the drawing order.
    backObj->localPosition = {0, 0, 5};
    auto* back = backObj->AddComponent<TutorialBackground>();
    back->renderer = backObj->AddComponent<eng::SpriteRenderer>();
    back->renderer->sortingLayer = "Background";
    back->renderer->sortingOrder = -10;
    back->camera = follow;
    // A sheet that can't be had still adds an empty picture, so those after it keep their index.
    // An entry that isn't a text adds nothing, and the later ones move up by one.
    for (const auto& s : eng::ValueOr(j, "backgrounds", nlohmann::json::array(), kFile))
        if (s.is_string()) back->sprites.push_back(L.Frame(s.get<std::string>()));
    back->renderer->sprite = back->SpriteForPage(0);

    // Must come before PlaceCreature, which finds the creature's place in these pages.
    BuildPages(L, wind);

    TextEngine* box1 = BuildTextEngine(e);
    // Both players speak through the same text box.
    SequencePlayer* intro = BuildSequencePlayer(e, box1, "Intro Sequence Player");
    SequencePlayer* sceneFive = BuildSequencePlayer(e, box1, "Scene Five Sequence Player");
    // The hub knows only the intro player; the scene five player is reached through the manager.
    hub->sequencePlayer = intro;

    eng::Object* archerObj = ArcherContent::BuildArcher(e);
    auto* archer = archerObj->GetComponent<Archer>();
    ArcherContent::BuildGuide(e);
    hub->archer = archer;
    hub->archerObject = archerObj;
    follow->lyren = archerObj;
    eng::Vec2 start = L.PointAt(j, "start");
    // Only x and y come from the file; the depth the archer was built with is kept.
    archerObj->SetPosition({start.x, start.y, archerObj->position().z});
    LyrenAppearanceSwitcher* looks = ArcherContent::BuildAppearanceSwitcher(e);
    archerObj->AddComponent<DropIn>()->archer = archer;

    hub->stag = BuildCreature(e, camObj);
    hub->stagObject = hub->stag->object;
    hub->cage = BuildCage(e);
    hub->cageObject = hub->cage->object;
    eng::Object* eagleObj = e.CreateObject("Eagle");
    // Inactive while it is configured. PlaceCreature switches it on, and only if the level has a
    // creature mark.
    eagleObj->SetActive(false);
    hub->eagle = EagleContent::Configure(*eagleObj);
    // Needs the stag, cage and eagle in the hub, so it follows all three; one that is missing
    // there is passed over.
    PlaceCreature(L, *hub);

    // Made once the hub has its archer, creature, cage and eagle, as both the automation and the
    // jump are given the hub.
    Tutorial* guided = BuildGuidedJump(e, *hub, BuildAutomation(e, *hub));

    auto* m = e.CreateObject("Tutorial Sequence Manager")->AddComponent<TutorialSequenceManager>();
    m->introSequencePlayer = intro;
    m->sceneFiveSequencePlayer = sceneFive;
    const nlohmann::json seq = L.Part("sequences");
    m->introSequence2 = L.Sequence(seq, "introSequence2");
    m->eagleFlockSequence = L.Sequence(seq, "eagleFlockSequence");
    m->shootingEaglesSequence = L.Sequence(seq, "shootingEaglesSequence");
    m->finalSequence = L.Sequence(seq, "finalSequence");
    m->inputTutorial = guided;
    m->tutorialBubble1 = BuildBubble(L, "tutorialBubble1");
    m->rabbitBubble = BuildBubble(L, "rabbitBubble");
    // This bubble is up from the start, while the first tutorial bubble isn't shown here.
    m->rabbitBubble->Show();
    m->eagle = hub->eagle;
    m->creature = hub->stag;
    m->bubbleCluster = BuildBubbleCluster(L);

    // The front pictures cover the view under the fader, so they fade in and out with it.
    eng::Object* front = e.CreateObject("Front Slide", camObj);
    front->localPosition = {0, 0, 1};
    m->frontSlideRenderer = front->AddComponent<eng::SpriteRenderer>();
    m->frontSlideRenderer->sortingLayer = "UI";
    m->frontSlideRenderer->sortingOrder = 900;
    const nlohmann::json fronts = eng::ValueOr(j, "frontSlides", nlohmann::json::array(), kFile);
    // Both names must be there; with only one of them neither picture is set.
    if (fronts.size() >= 2 && fronts[0].is_string() && fronts[1].is_string()) {
        m->frontSlide1 = L.Frame(fronts[0].get<std::string>());
        m->frontSlide2 = L.Frame(fronts[1].get<std::string>());
    } else {
        eng::LogErrorF("{}: frontSlides names the two front pictures", kFile);
    }

    // The opening slide isn't handed to the manager: it works from its own trigger box, which
    // covers the zone in the file.
    IntroSlide* opening = BuildSlide(L, "opening", archer, intro);
    m->creatureSlide = BuildSlide(L, "creature", archer, intro);
    m->flockSlide = BuildSlide(L, "flock", archer, intro);
    (void)opening;

    const nlohmann::json wall = L.Part("rightWall");
    eng::BoxCollider2D* right = L.Box("Right Wall", L.Zone(wall, "zone"), false);
    // Marked as a wall in the same way as the boxes that close behind a slide, but solid from the
    // start.
    right->object->tag = TrajectoryMapper::kWallTag;
    right->object->layer = e.layers.NameToLayer(TrajectoryMapper::kWallLayer);
    if (eng::SpritePtr bars = L.Frame(L.Name(wall, "sheet"))) {
        auto* r = right->object->AddComponent<eng::SpriteRenderer>(bars);
        r->sortingLayer = "Character";
        // Shown while it stands.
        hub->stag->saved.AddListener(r, [r] { r->SetEnabled(false); });
    }
    m->rightWall = right;
    m->switcher = looks;
    m->eagleFlock = BuildFlock(L);
    // The manager's own curves are the fallback, so the file may leave both out.
    m->timeCurveIn = AC::CurveField(j, "timeCurveIn", m->timeCurveIn, kFile);
    m->timeCurveOut = AC::CurveField(j, "timeCurveOut", m->timeCurveOut, kFile);
    m->followCamera = follow;
    m->fader = BuildFader(e, camObj);
    eng::BoxCollider2D* exitBox = L.Box("Story Exit", L.Zone(L.Part("exit"), "zone"), true);
    m->storyExit = exitBox->object->AddComponent<TutorialStoryExit>();

    const nlohmann::json music = L.Part("music");
    eng::Object* musicObj = e.CreateObject("Music Player");
    m->musicPlayer = musicObj->AddComponent<MusicPlayer>();
    // Without a sound hub the two clips stay as the manager had them. With one, both fall back to
    // the same theme when the file names none.
    if (GameSystem::system && GameSystem::system->sound) {
        SoundHub* sound = GameSystem::system->sound;
        m->eaglesMusic = sound->Clip(L.Name(music, "eagles", "tower_theme"));
        m->titleMusic = sound->Clip(L.Name(music, "title", "tower_theme"));
    }
    return m;
}

}  // namespace Lyren::Scenes
