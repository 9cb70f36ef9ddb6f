// The dialogue box: shows a speaker's portrait and types a tagged text out at `charSpeed` seconds
// per visible character, with the typing sound on every second character, then raises the
// continue arrow. A tap completes the typing; a tap on a complete text reports it read through
// `FinishedDialogue`. The box fades in and out as a whole. Typing and fades run on the unscaled
// clock, so dialogue goes on while an open menu holds game time still; both go through the
// scene's tween runner.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/audio/AudioClip.h"
#include "story/text/GameEvent.h"
#include "tweens/SimpleAnimation.h"

namespace eng {
class AudioSource;
class Canvas;
class CanvasGroup;
class TextLabel;
class UIImage;
}  // namespace eng

namespace Lyren {

class ContinueArrow;

// Carries the event that was shown, by address, so a sequence can tell its own event from a
// stale one; null for text typed without an event.
using TextEvent = eng::Event<const GameEvent*>;

class TextEngine : public eng::Component {
  public:
    ContinueArrow* arrow = nullptr;
    eng::CanvasGroup* canvasGroup = nullptr;
    SimpleAnimation showHide;
    eng::Canvas* canvas = nullptr;
    const GameEvent* myEvent = nullptr;
    eng::TextLabel* textArea = nullptr;
    SimpleAnimation textReveal;
    TextEvent FinishedDialogue;
    float charSpeed = 0.05f;
    eng::UIImage* portrait = nullptr;
    eng::ClipPtr blip;
    eng::AudioSource* source = nullptr;
    int prevMaxVisibleChars = 0;

    // Raised with the visible count each time the typing sound goes to the sound hub.
    eng::Event<int> blipped;

    // Shows a dialogue event: the speaker's default portrait and pitch, then its text. The event
    // must outlive the dialogue (sequences hold theirs).
    void Play(const GameEvent& e);
    // Types `s` out from its first character, keeping the portrait and the event.
    void Play(const std::string& s);
    void Show();
    void Hide();
    // The tap on the box.
    void Proceed();

    bool typing() const { return textReveal.animating; }
    bool fadingOut() const { return showHide.animating && showHide.targetValue == 0; }

    void Awake() override;
    void LateUpdate() override;
    bool OnMessage(std::string_view method, const std::any& arg) override;

  private:
    void TryTypingSound(int visible);
    void EndOfTyping();
    void EndOfFade();

    std::u32string visible_;  // the visible characters of the text being typed
    bool reportedNoHub_ = false;
};

}  // namespace Lyren
