// The game as the command line asks for it: a window, a headless run, or a scripted run.
#include "app/App.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/AutoPlay.h"
#include "app/Report.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavWriter.h"
#include "engine/render/Renderer.h"
#include "frame/Display.h"
#include "frame/hub/GameSystem.h"
#include "platform/SdlPlatform.h"
#include "scenes/GameScene.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/records/WorldFile.h"

namespace Lyren {
namespace {

// Self-play without --frames plays for up to ten minutes of game time.
constexpr int kAutoPlayFrames = 36000;

// The process's resident size in KiB, from /proc; -1 where the system doesn't say.
long ResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    static const long pageKiB = sysconf(_SC_PAGESIZE) / 1024;
    return resident < 0 ? -1 : resident * pageKiB;
}

// Steps the engine at a fixed 1/60 s and mixes exactly the sound of the time stepped so far.
// Every thousand frames it notes the resident size, so that a long run shows whether memory
// stays flat.
class HeadlessClock {
  public:
    HeadlessClock(eng::Engine& e, eng::WavWriter& wav)
        : e_(e), wav_(wav), mixer_(e.GetModule<eng::AudioMixer>()) {}

    void Frame() {
        e_.Frame(kDt);
        music_.Observe(e_);
        ++frames_;
        double due = frames_ * double(kDt) * eng::kAudioSampleRate;
        int n = int(due - mixed_);
        mixed_ += n;
        buf_.assign(size_t(n) * 2, 0.f);
        mixer_.Mix(buf_.data(), n);
        if (wav_.isOpen()) wav_.Write(buf_.data(), size_t(n));
        if (frames_ % kSampleEvery == 0) residentKiB_.push_back(ResidentKiB());
    }

    // The resident size now and after every thousand frames, in KiB; null where unknown.
    nlohmann::json Memory() const {
        const long now = ResidentKiB();
        if (now < 0) return nullptr;
        return {{"residentKB", now}, {"samples", residentKiB_}};
    }

    const MusicLog& music() const { return music_; }

  private:
    static constexpr float kDt = 1.f / 60;
    static constexpr long kSampleEvery = 1000;
    MusicLog music_;
    eng::Engine& e_;
    eng::WavWriter& wav_;
    eng::AudioMixer& mixer_;
    std::vector<float> buf_;
    double mixed_ = 0;
    long frames_ = 0;
    std::vector<long> residentKiB_;
};

bool WriteReport(const std::string& path, const eng::Engine& e, int frames, nlohmann::json autoplay,
                 const MusicLog& music, nlohmann::json memory) {
    nlohmann::json report = BuildRunReport(e, frames, std::move(autoplay), &music);
    report["memory"] = std::move(memory);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    out.close();
    if (!out) {
        eng::LogErrorF("Cannot write the report {}", path);
        return false;
    }
    return true;
}

int RunHeadless(eng::Engine& e, const Options& o, const Script* script) {
    eng::WavWriter wav;
    if (!o.wav.empty() && !wav.Open(o.wav)) return 1;
    HeadlessClock clock(e, wav);
    int rc = 0, frames = 0;
    nlohmann::json autoplay = nullptr;
    if (script) {
        ScriptRunner runner(e, [&] { clock.Frame(); });
        rc = runner.Run(*script);
        frames = runner.frames();
        if (runner.autoplay()) autoplay = runner.autoplay()->result().ToJson();
        if (rc != kScriptPassed)
            std::fprintf(stderr, "lyren: %s: %s\n", o.script.c_str(), runner.message().c_str());
    } else if (o.autoplay) {
        AutoPlayer player(e);
        frames = player.Play(o.framesGiven ? o.frames : kAutoPlayFrames, [&] { clock.Frame(); });
        autoplay = player.result().ToJson();
        eng::LogInfoF("Self-play: {}", autoplay.dump());
    } else {
        for (; frames < o.frames && !e.quitRequested(); ++frames) clock.Frame();
    }
    if (!o.report.empty() &&
        !WriteReport(o.report, e, frames, std::move(autoplay), clock.music(), clock.Memory()) &&
        rc == 0)
        rc = 1;
    if (wav.isOpen() && !wav.Close() && rc == 0) rc = 1;
    if (!o.screenshot.empty()) {
        if (!e.GetModule<eng::Renderer>().SavePng(o.screenshot)) return rc ? rc : 1;
        eng::LogInfoF("Wrote {}", o.screenshot);
    }
    return rc;
}

int RunWindow(eng::Engine& e, const Options& o) {
    eng::SdlPlatform platform(e);
    eng::PlatformConfig cfg;
    cfg.windowWidth = o.windowW;
    cfg.windowHeight = o.windowH;
    cfg.fullscreen = o.fullscreen;
    cfg.audio = o.audio;
    if (!platform.Open(cfg)) return 1;
    // Only a real window hands the game's links to the browser.
    eng::Application::SetWebAddressService(std::make_unique<eng::BrowserWebAddresses>());
    eng::Renderer& renderer = e.GetModule<eng::Renderer>();
    eng::AudioMixer& mixer = e.GetModule<eng::AudioMixer>();
    platform.Run(
        [&] {
            eng::PictureView v;
            const eng::Image& img = renderer.mainPicture();
            v.rgba = img.bytes();
            v.width = img.width();
            v.height = img.height();
            v.linear = renderer.mainTarget().filter == eng::FilterMode::Trilinear;
            // The stored display setting decides where the picture lands and how it is scaled.
            v.place = [](int w, int h) {
                DisplayLayout L = ComputeDisplayLayout(ResolutionManager::setting(), w, h);
                eng::Presentation p;
                p.dest = L.dest;
                p.linear = L.linear;
                return p;
            };
            return v;
        },
        [&](float* out, int frames) { mixer.Mix(out, frames); });
    return 0;
}

}  // namespace

int RunApp(const Options& o) {
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("lyren %s\n", LYREN_VERSION);
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "lyren: %s\n\n%s", o.error.c_str(), UsageText());
        return 2;
    }
    // A script is read whole before anything runs: a bad line stops the run untouched.
    Script script;
    if (!o.script.empty()) {
        std::ifstream in(o.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "lyren: cannot read the script %s\n", o.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = ParseScript(text.str());
        if (!script.error.empty()) {
            std::fprintf(stderr, "lyren: %s: %s\n", o.script.c_str(), script.error.c_str());
            return 2;
        }
    }
    if (!o.dataDir.empty()) eng::Paths::SetDataDirOverride(o.dataDir);
    if (!o.assetsDir.empty()) eng::Paths::SetAssetsDirOverride(o.assetsDir);
    if (o.adsFailLoad) eng::Settings::SetIntForRun("adsFailLoad", 1);
    if (o.adsFailShow) eng::Settings::SetIntForRun("adsFailShow", 1);
    if (o.adsLoadDelayMs >= 0) eng::Settings::SetIntForRun("adsLoadDelayMs", o.adsLoadDelayMs);

    std::string first = Scenes::kTitle;
    // Self-play plays the game scene: the saved attempt, or the first world.
    if (o.autoplay) {
        first = Scenes::kGame;
        GameSystem::sendNewPlayerToTutorial = false;
    }
    if (!o.scene.empty()) {
        first = Scenes::FromCommandLine(o.scene);
        if (first.empty()) {
            std::fprintf(stderr, "lyren: no scene called '%s'\n\n%s", o.scene.c_str(), UsageText());
            return 2;
        }
        // Asked for by name: that scene opens even on a first start.
        GameSystem::sendNewPlayerToTutorial = false;
    }

    if (!o.world.empty()) {
        auto world = WorldFile::Load(o.world, o.world);
        if (!world) {
            std::fprintf(stderr, "lyren: the world file %s can't be played (see the log)\n",
                         o.world.c_str());
            return 2;
        }
        PlayWorldNext(std::move(*world));
        if (o.scene.empty()) first = Scenes::kGame;
        GameSystem::sendNewPlayerToTutorial = false;
    }

    // Without a window, the screen is the size the window would have had.
    eng::Screen::width = o.windowW;
    eng::Screen::height = o.windowH;
    eng::Engine engine;
    Scenes::Setup(engine);
    engine.LoadSceneNow(first);
    int rc = o.headless ? RunHeadless(engine, o, o.script.empty() ? nullptr : &script)
                        : RunWindow(engine, o);
    engine.Quit();
    return rc;
}

}  // namespace Lyren
