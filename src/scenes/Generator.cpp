/*
 * Builds a scene that shows one generated tower through a WorldLoader and a SceneScreen.
 * GeneratedTower holds the WorldGen by value and the loader only points at it, so a press of Space
 * regenerates the tower in place and the loader's pointer stays good. The settings are read once,
 * when the scene is built; the caption is rewritten on each LateUpdate from the generator's seed
 * and the loader's screen index.
 */
#include "scenes/Generator.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "frame/hub/GameSystem.h"
#include "generation/worlds/WorldLoader.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "world/SceneScreen.h"
#include "world/TerrainContent.h"
#include "world/TerrainTiles.h"
#include "world/records/DataLibrary.h"
#include "world/scenery/SceneryContent.h"

namespace Lyren::Scenes {

namespace {

constexpr const char* kFile = "generation/viewer.json";

struct ViewerSettings {
    int seed = 1;
    int screens = 10;
    Environment::kind environment = Environment::kind::Forest;
    std::string caption = "seed {seed}  screen {screen}/{screens}";
};

// The fields are read in order and a wrong type throws, so everything after the bad one keeps its
// default. If "screens" holds text, the seed from the file is kept, while the screen count stays
// 10 and the caption and environment stay as declared.
ViewerSettings ReadSettings() {
    ViewerSettings s;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(kFile, j, "world viewer settings")) return s;
    try {
        s.seed = j.value("seed", s.seed);
        // Zero and negative counts become 1, so Make asks for at least two screens.
        s.screens = std::max(1, j.value("screens", s.screens));
        s.caption = j.value("caption", s.caption);
        if (auto k = Environment::KindFromName(j.value("environment", std::string("Forest"))))
            s.environment = *k;
        else
            eng::LogErrorF("{}: unknown environment", kFile);
    } catch (const nlohmann::json::exception&) {
        eng::LogErrorF("{}: a value has the wrong type", kFile);
    }
    return s;
}

// Owns the tower the viewer shows, and makes the next one on Space.
class GeneratedTower : public eng::Component {
  public:
    WorldGen gen;
    ViewerSettings settings;
    WorldLoader* loader = nullptr;
    eng::TextLabel* caption = nullptr;

    // Needs `settings` filled in first, since the environment and the screen count come from it. A
    // count of 10 asks Generate for 11 screens.
    void Make(int seed) {
        gen.settings = GenSettings::Load();
        gen.environment = settings.environment;
        // The viewer shows the screen a world's top is left through too: the top one.
        gen.Generate(seed, ArcherProps::Load(), settings.screens + 1, Screen::w, Screen::h);
    }
    void Update() override {
        // Counts on from the seed of the tower now shown; starting from settings.seed would give
        // the same tower on each press.
        if (engine().input.GetKeyDown(eng::Key::Space)) Make(gen.seed + 1);
    }
    void LateUpdate() override {
        if (!caption || !loader) return;
        try {
            // The caption's pattern comes from the settings file, so it can't be checked at
            // compile time and needs fmt::runtime. An unknown name such as {sed} throws
            // format_error, and the raw pattern is shown instead.
            caption->text = fmt::format(fmt::runtime(settings.caption), fmt::arg("seed", gen.seed),
                                        fmt::arg("screen", loader->screenIndex),
                                        fmt::arg("screens", int(gen.screens.size())));
        } catch (const fmt::format_error&) {
            caption->text = settings.caption;
        }
    }
};

}  // namespace

void BuildGeneratorScene(eng::Engine& e) {
    BuildHub(e);
    const ViewerSettings settings = ReadSettings();
    // Read after BuildHub has run. The system, the library and the environment may each be null; a
    // null environment is passed on to ClearColour and leaves the loader without a tile.
    GameSystem* sys = GameSystem::system;
    const DataLibrary* lib = sys ? sys->library : nullptr;
    const Environment* env = lib ? lib->GetEnvironment(settings.environment) : nullptr;
    BuildMainCamera(e, SceneryContent::ClearColour(env));

    eng::Object* holder = e.CreateObject("Generated Tower");
    auto* tower = holder->AddComponent<GeneratedTower>();
    tower->settings = settings;
    tower->Make(settings.seed);

    eng::Object* screenNode = e.CreateObject("Scene Screen");
    auto* scsc = screenNode->AddComponent<SceneScreen>();
    scsc->tilemap = TerrainContent::BuildMap(e, screenNode);

    auto* loader = holder->AddComponent<WorldLoader>();
    // Borrowed from the GeneratedTower on the same object, which was filled by Make above.
    loader->world = &tower->gen;
    loader->scsc = scsc;
    loader->tile = env ? TerrainTiles::Get(env->rule) : nullptr;
    tower->loader = loader;

    eng::Object* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::Object* label = e.CreateObject("Caption", canvas);
    label->AddComponent<eng::RectTransform>()->Place({0.5f, 1}, {180, 12}, {0, -6});
    tower->caption = label->AddComponent<eng::TextLabel>("");
    tower->caption->alignment = {eng::HAlign::Center, eng::VAlign::Middle};
}

}  // namespace Lyren::Scenes
