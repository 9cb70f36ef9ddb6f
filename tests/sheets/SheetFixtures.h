// Small sheets built in code, and a component that records the frames an animator announces.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Sprite.h"
#include "sheets/BoxAnimator.h"
#include "sheets/Sheet.h"

namespace sheets_test {

// n frames of a 32 × 32 sprite at 32 pixels per unit with its pivot at (16, 0): the measures of
// the rounded-box example.
inline std::unique_ptr<Vanta::Sheet> MakeSheet(int n, std::string name = "test") {
    auto s = std::make_unique<Vanta::Sheet>();
    s->name = std::move(name);
    for (int i = 0; i < n; ++i) {
        s->frames.push_back({32, {16, 0}, 32});
        s->propertiesList.emplace_back();
    }
    auto texture = eng::Texture::Create(32 * n, 32);
    for (int i = 0; i < n; ++i)
        s->spriteList.push_back(
            eng::Sprite::Create(texture, eng::PixelRect{32 * i, 0, 32, 32}, {0.5f, 0}, 32));
    return s;
}

// A layer from a compact description, one letter per frame: K keyframe, C copy, E empty; every
// box is `box`.
inline Vanta::Layer MakeLayer(const std::string& types, eng::Rect2 box = {2, 3, 10, 6}) {
    Vanta::Layer l;
    for (char c : types) {
        auto t = c == 'K'   ? Vanta::Hitbox::FrameType::Keyframe
                 : c == 'E' ? Vanta::Hitbox::FrameType::Empty
                            : Vanta::Hitbox::FrameType::CopyFrame;
        l.hitboxes.emplace_back(t, box);
    }
    return l;
}

struct FrameRecorder : eng::Component {
    std::vector<int> shown;  // the frame each message announced
    bool OnMessage(std::string_view m, const std::any& arg) override {
        if (m != Vanta::BoxAnimator::kFrameMessage) return false;
        shown.push_back(std::any_cast<Vanta::BoxAnimator*>(arg)->currentFrame);
        return true;
    }
};

}  // namespace sheets_test
