// What a button does besides its own work: a sound of its kind when it is clicked, and a squeeze
// while it is held that springs back when it is let go. The squeeze resizes the button's
// rectangle about its middle, so the point under the finger stays on the button and pixel text
// on it stays whole. Its clips and timing are read from assets/ui/button_feedback.json.
#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class Button;
class RectTransform;
}  // namespace eng

namespace Lyren {

class ButtonFeedback : public eng::Component {
  public:
    enum class ButtonType { forward = 0, back = 1, neutral = 2, bump = 3 };

    // One squeeze move: towards `scale` (a factor of the button's own size) over `duration`
    // real seconds along `curve`.
    struct Move {
        float scale = 1;
        float duration = 0.1f;
        SimpleAnimation::Curve curve = SimpleAnimation::Curve::Linear;
    };
    struct Tuning {
        Move press;
        Move release;
        std::array<std::string, 4> clips;  // clip names by ButtonType
    };

    eng::ClipPtr good;     // forward buttons
    eng::ClipPtr bad;      // bump buttons
    eng::ClipPtr neutral;  // neutral buttons
    eng::ClipPtr back;     // back buttons
    eng::Button* button = nullptr;
    ButtonType type = ButtonType::neutral;
    Tuning tuning;

    // The clip of `type` on the hub's effects source; nothing for a type outside the four.
    void PlaySound();
    const eng::ClipPtr& ClipOf(ButtonType t) const;
    // The factor the squeeze applies to the button's size now (1 at rest).
    float squeeze() const { return squeeze_.value; }
    bool held() const { return held_; }

    // Adds the feedback of `type` to the button's object with the authored clips and timing.
    static ButtonFeedback* Attach(eng::Button* button, ButtonType type);
    // The authored tuning, read once; a missing or damaged file is logged and leaves defaults
    // that still squeeze and sound.
    static const Tuning& AuthoredTuning();
    // Reads a tuning from `j`, naming `file` in messages about fields it can't use (kept as in
    // `out`).
    static void ReadTuning(const nlohmann::json& j, const std::string& file, Tuning& out);
    static bool TypeFromName(const std::string& name, ButtonType& out);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUIPointerDown(const eng::PointerData& p) override;
    void OnUIPointerUp(const eng::PointerData& p) override;

  private:
    void Run(const Move& m);
    void Apply(float factor);
    void Rest();
    eng::Vec2 LaidOutSize() const;

    SimpleAnimation squeeze_{1, 1, 0.1f, SimpleAnimation::Curve::Linear, false, true};
    bool held_ = false;
    bool moving_ = false;  // the scale is the feedback's until the squeeze comes to rest
    eng::Vec2 baseSize_, baseSizeDelta_, baseAnchored_;
};

}  // namespace Lyren
