// Lyren: the command line, the window or the headless run.
#include <cstdio>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Screen.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavWriter.h"
#include "engine/render/Renderer.h"
#include "frame/Display.h"
#include "platform/SdlPlatform.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"

namespace {

int RunHeadless(eng::Engine& e, const Lyren::Options& o) {
    const float dt = 1.f / 60;
    eng::AudioMixer& mixer = e.GetModule<eng::AudioMixer>();
    eng::WavWriter wav;
    if (!o.wav.empty() && !wav.Open(o.wav)) return 1;
    std::vector<float> buf;
    double mixed = 0;
    for (int i = 0; i < o.frames && !e.quitRequested(); ++i) {
        e.Frame(dt);
        // Mix exactly the sound of the time stepped so far, frame by frame.
        double due = (i + 1) * double(dt) * eng::kAudioSampleRate;
        int frames = int(due - mixed);
        mixed += frames;
        buf.assign(size_t(frames) * 2, 0.f);
        mixer.Mix(buf.data(), frames);
        if (wav.isOpen()) wav.Write(buf.data(), size_t(frames));
    }
    if (wav.isOpen() && !wav.Close()) return 1;
    if (!o.screenshot.empty()) {
        if (!e.GetModule<eng::Renderer>().SavePng(o.screenshot)) return 1;
        eng::LogInfoF("Wrote {}", o.screenshot);
    }
    return 0;
}

int RunWindow(eng::Engine& e, const Lyren::Options& o) {
    eng::SdlPlatform platform(e);
    eng::PlatformConfig cfg;
    cfg.windowWidth = o.windowW;
    cfg.windowHeight = o.windowH;
    cfg.fullscreen = o.fullscreen;
    cfg.audio = o.audio;
    if (!platform.Open(cfg)) return 1;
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
                Lyren::DisplayLayout L = Lyren::ComputeDisplayLayout(Lyren::ResolutionManager::setting(), w, h);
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

int main(int argc, char** argv) {
    Lyren::Options o = Lyren::ParseOptions(argc, argv);
    if (o.help) {
        std::fputs(Lyren::UsageText(), stdout);
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "lyren: %s\n\n%s", o.error.c_str(), Lyren::UsageText());
        return 2;
    }
    if (!o.dataDir.empty()) eng::Paths::SetDataDirOverride(o.dataDir);
    if (!o.assetsDir.empty()) eng::Paths::SetAssetsDirOverride(o.assetsDir);

    std::string first = Lyren::Scenes::kTitle;
    if (!o.scene.empty()) {
        first = Lyren::Scenes::FromCommandLine(o.scene);
        if (first.empty()) {
            std::fprintf(stderr, "lyren: no scene called '%s'\n\n%s", o.scene.c_str(), Lyren::UsageText());
            return 2;
        }
    }

    // Without a window, the screen is the size the window would have had.
    eng::Screen::width = o.windowW;
    eng::Screen::height = o.windowH;
    eng::Engine engine;
    Lyren::Scenes::Setup(engine);
    engine.LoadSceneNow(first);
    int rc = o.headless ? RunHeadless(engine, o) : RunWindow(engine, o);
    engine.Quit();
    return rc;
}
