// The SDL2 window: shows the base picture scaled into a portrait, resizable window, feeds mouse,
// touch and keys to the engine, and plays the mixer's sound. F11 toggles fullscreen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "platform/Presentation.h"

namespace eng {

struct PictureView {
    const uint8_t* rgba = nullptr;  // rows top first, 4 bytes a pixel
    int width = 0, height = 0;
    bool linear = false;        // smooth filtering
    bool integerScale = false;  // whole multiples only
    // Optional: where the picture goes in a window of the given size (overrides the fit above).
    std::function<Presentation(int windowW, int windowH)> place;
};

struct PlatformConfig {
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool audio = true;
    std::string title = "Lyren";
};

class SdlPlatform {
  public:
    explicit SdlPlatform(Engine& engine);
    ~SdlPlatform();

    // Opens the window (and the audio device when asked and present). False when SDL can't.
    bool Open(const PlatformConfig& cfg);
    // Runs frames until the engine asks to quit or the window closes.
    void Run(const std::function<PictureView()>& picture,
             const std::function<void(float*, int)>& mix);

  private:
    void PumpEvents();
    void Present(const PictureView& v);
    void QueueAudio(const std::function<void(float*, int)>& mix, float seconds);

    Engine& engine_;
    void* window_ = nullptr;
    void* renderer_ = nullptr;
    void* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    uint32_t audioDevice_ = 0;
    bool fullscreen_ = false;
    bool running_ = false;
    Presentation last_;
    int lastPicW_ = 180, lastPicH_ = 320;
    bool touchActive_ = false;
};

}  // namespace eng
