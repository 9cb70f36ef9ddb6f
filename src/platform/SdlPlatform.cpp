#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Services.h"

namespace eng {
namespace {
constexpr int kRate = 44100;

Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_l:
            return Key::L;
        case SDLK_c:
            return Key::C;
        case SDLK_i:
            return Key::I;
        case SDLK_b:
            return Key::B;
        case SDLK_EQUALS:
        case SDLK_KP_EQUALS:
            return Key::Equals;
        case SDLK_F8:
            return Key::F8;
        case SDLK_F9:
            return Key::F9;
        case SDLK_F10:
            return Key::F10;
        case SDLK_F11:
            return Key::F11;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_z:
            return Key::Z;
        case SDLK_y:
            return Key::Y;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Ctrl;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            return Key::Other;
    }
}
}  // namespace

SdlPlatform::SdlPlatform(Engine& engine) : engine_(engine) {}

SdlPlatform::~SdlPlatform() {
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_Quit();
}

bool SdlPlatform::Open(const PlatformConfig& cfg) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS,
                "0");  // touches arrive as fingers, not doubled as mouse
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogErrorF("Couldn't start the window system: {}", SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = cfg.fullscreen;
    SDL_Window* w =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         cfg.windowWidth, cfg.windowHeight, flags);
    if (!w) {
        LogErrorF("Couldn't open the window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(w, 90, 160);
    window_ = w;
    SDL_Renderer* r =
        SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        LogWarningF("No accelerated renderer ({}); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        LogErrorF("Couldn't create a renderer: {}", SDL_GetError());
        return false;
    }
    renderer_ = r;

    if (cfg.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogWarningF("No sound: {}", SDL_GetError());
        } else {
            SDL_AudioSpec want{}, have{};
            want.freq = kRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 1024;
            audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!audioDevice_)
                LogWarningF("No sound device: {}", SDL_GetError());
            else
                SDL_PauseAudioDevice(audioDevice_, 0);
        }
    }
    return true;
}

void SdlPlatform::PumpEvents() {
    SDL_Window* w = static_cast<SDL_Window*>(window_);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(w, &ww, &wh);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(renderer_), &ow, &oh) == 0 && ow > 0 &&
        oh > 0) {
        Screen::width = ow;
        Screen::height = oh;
    }
    auto toPicture = [&](float x, float y) {
        return last_.WindowToPicture({x, y}, lastPicW_, lastPicH_);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                engine_.Quit();
                running_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetFocus(false);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetFocus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    engine_.input.PointerDown(toPicture(float(ev.button.x), float(ev.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    engine_.input.PointerUp(toPicture(float(ev.button.x), float(ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    engine_.input.PointerMove(toPicture(float(ev.motion.x), float(ev.motion.y)));
                break;
            // One finger drives the pointer; further fingers are ignored until it lifts.
            case SDL_FINGERDOWN:
                if (!touchActive_) {
                    touchActive_ = true;
                    engine_.input.PointerDown(
                        toPicture(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh)));
                }
                break;
            case SDL_FINGERMOTION:
                if (touchActive_)
                    engine_.input.PointerMove(
                        toPicture(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh)));
                break;
            case SDL_FINGERUP:
                if (touchActive_) {
                    touchActive_ = false;
                    engine_.input.PointerUp(
                        toPicture(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh)));
                }
                break;
            case SDL_KEYDOWN:
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F11) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(w, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
                engine_.input.KeyDown(MapKey(ev.key.keysym.sym));
                break;
            case SDL_KEYUP:
                engine_.input.KeyUp(MapKey(ev.key.keysym.sym));
                break;
            default:
                break;
        }
    }
}

void SdlPlatform::Present(const PictureView& v) {
    SDL_Renderer* r = static_cast<SDL_Renderer*>(renderer_);
    if (!v.rgba || v.width <= 0 || v.height <= 0) return;
    if (!texture_ || texW_ != v.width || texH_ != v.height) {
        if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
        texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                     v.width, v.height);
        texW_ = v.width;
        texH_ = v.height;
    }
    SDL_Texture* t = static_cast<SDL_Texture*>(texture_);
    SDL_UpdateTexture(t, nullptr, v.rgba, v.width * 4);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    Presentation p =
        v.place ? v.place(ow, oh) : FitPicture(ow, oh, v.width, v.height, v.integerScale);
    if (!v.place) p.linear = v.linear;
    SDL_SetTextureScaleMode(t, p.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Rect dst{int(p.dest.x), int(p.dest.y), int(p.dest.width), int(p.dest.height)};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    // Pointer events come in window points; on high-density screens the output has more pixels.
    float sx = ow > 0 && ww > 0 ? float(ww) / float(ow) : 1,
          sy = oh > 0 && wh > 0 ? float(wh) / float(oh) : 1;
    last_ = p;
    last_.dest = {p.dest.x * sx, p.dest.y * sy, p.dest.width * sx, p.dest.height * sy};
    lastPicW_ = v.width;
    lastPicH_ = v.height;
}

void SdlPlatform::QueueAudio(const std::function<void(float*, int)>& mix, float seconds) {
    if (!audioDevice_ || !mix) return;
    // Keep about three frames of sound queued ahead; mixing follows the frames, so the sound
    // stays in step with the game without a second thread.
    const int target = int(kRate * 0.06f) + int(kRate * seconds);
    int queued = int(SDL_GetQueuedAudioSize(audioDevice_) / (sizeof(float) * 2));
    int need = std::clamp(target - queued, 0, kRate / 4);
    if (need <= 0) return;
    static std::vector<float> buf;
    buf.assign(size_t(need) * 2, 0.f);
    mix(buf.data(), need);
    SDL_QueueAudio(audioDevice_, buf.data(), Uint32(buf.size() * sizeof(float)));
}

void SdlPlatform::Run(const std::function<PictureView()>& picture,
                      const std::function<void(float*, int)>& mix) {
    running_ = true;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (running_ && !engine_.quitRequested()) {
        PumpEvents();
        if (!running_) break;
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / double(freq));
        last = now;
        dt = std::min(dt, 0.1f);
        engine_.Frame(dt);
        QueueAudio(mix, dt);
        Present(picture());
        // Cap to the requested frame rate when vertical sync doesn't.
        int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
        double frameSec = 1.0 / fps;
        double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        if (spent < frameSec - 0.002) SDL_Delay(Uint32((frameSec - spent) * 1000.0));
    }
}

}  // namespace eng
