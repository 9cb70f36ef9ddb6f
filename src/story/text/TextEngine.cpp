#include "story/text/TextEngine.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "sound/SoundHub.h"
#include "story/text/ContinueArrow.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren {

using Curve = SimpleAnimation::Curve;

void TextEngine::Awake() {
    textReveal.SetParams(0, 1, 1, Curve::Linear, false, true, 0);
    showHide.SetParams(0, 1, 0.1f, Curve::Linear, false, true, 0);
    showHide.finished.AddListener(this, [this](SimpleAnimation&) { EndOfFade(); });

    if (!canvas) canvas = object->GetComponent<eng::Canvas>();
    if (!canvasGroup) canvasGroup = object->GetComponent<eng::CanvasGroup>();
    if (!textArea) textArea = object->GetComponentInChildren<eng::TextLabel>(true);
    if (!source) source = object->GetComponent<eng::AudioSource>();
    if (!canvas || !canvasGroup || !textArea)
        eng::LogErrorF("Text box '{}' lacks its {}; it shows nothing", object->name,
                       !canvas        ? "canvas"
                       : !canvasGroup ? "canvas group"
                                      : "text label");
}

void TextEngine::Play(const GameEvent& e) {
    if (const DialogueCharacter* who = e.dialogueCharacter.get()) {
        if (portrait) {
            portrait->sprite = who->GetPortrait(0);
            // An image without a sprite is drawn as a plain block; a speaker without a picture
            // shows none.
            portrait->SetEnabled(portrait->sprite != nullptr);
        }
        if (source) source->pitch = who->pitch;
    } else {
        eng::LogWarningF(
            "Text box '{}': a dialogue event without a speaker; the portrait and "
            "the voice stay as they were",
            object->name);
    }
    myEvent = &e;
    Play(e.dialogue);
}

void TextEngine::Play(const std::string& s) {
    if (!canvas || !canvasGroup || !textArea) return;
    // Counted as the label counts what it draws, so the typing ends exactly when the whole text
    // is out, whatever the text holds: code points, not bytes, and a "<" that never closes is a
    // character of the text, not the start of a tag that swallows the rest.
    visible_.clear();
    for (const eng::StyledChar& c : eng::ParseRichText(s).chars) visible_.push_back(c.ch);
    const float n = float(visible_.size());

    // The runner lets go of the tween before each set-up: a run it saw finish and has not yet
    // let go of would otherwise take the new run with it at the end of its pass.
    GlobalAnimator::Forget(&textReveal);
    // A duration of 0 (an empty text, or no time per character) keeps the previous one.
    textReveal.SetParams(0, n, charSpeed * n, Curve::Linear, false, true, 0);
    GlobalAnimator::AnimateProperty(
        [this](float v) {
            if (textArea) textArea->maxVisibleCharacters = int(v);
        },
        textReveal);
    textArea->text = s;
    // The runner writes the limit from its next pass on; without this the new text would stand
    // whole for a frame under the old text's limit.
    textArea->maxVisibleCharacters = 0;
    if (!textReveal.finished.HasListener(this))
        textReveal.finished.AddListener(this, [this](SimpleAnimation&) { EndOfTyping(); });
    prevMaxVisibleChars = 0;
    // A box still fading out would switch itself off under the new text.
    if (!canvas->enabled() || fadingOut()) Show();
}

void TextEngine::LateUpdate() {
    // Read after every update, so the count is the one the tween runner wrote this frame
    // whichever of the two updates first; `justFinished` lets the finishing frame count too.
    if (!textArea || !(textReveal.animating || textReveal.justFinished)) return;
    textReveal.LateUpdate();
    const int visible = textArea->maxVisibleCharacters;
    eng::LogInfoF("typing: {} visible, {} before", visible, prevMaxVisibleChars);
    if (visible > prevMaxVisibleChars) TryTypingSound(visible);
    prevMaxVisibleChars = visible;
}

void TextEngine::TryTypingSound(int visible) {
    // Every second character, never on the last one, and not on the punctuation that ends a
    // phrase (the pause is heard as silence). The characters are the visible ones: a tag before
    // the typed position must not shift which character is looked at.
    if (visible % 2 != 0 || visible >= int(visible_.size())) return;
    const char32_t c = visible_[size_t(visible) - 1];
    if (c == U'!' || c == U'.' || c == U'?') return;
    SoundHub* hub = SoundHub::current;
    if (!hub) {
        if (!reportedNoHub_)
            eng::LogWarningF("Text box '{}': no sound hub, so the typing is silent", object->name);
        reportedNoHub_ = true;
        return;
    }
    hub->PlayClip(blip, source, false, true, true, 0);
    blipped.Invoke(visible);
}

void TextEngine::EndOfTyping() {
    if (arrow) arrow->Show();
    textReveal.finished.RemoveListener(this);
}

void TextEngine::Proceed() {
    if (textReveal.animating) {
        textReveal.ForceFinish();
        // At once, not with the runner's next pass.
        if (textArea) textArea->maxVisibleCharacters = int(textReveal.value);
        return;
    }
    FinishedDialogue.Invoke(myEvent);
    if (arrow) arrow->Hide();
}

void TextEngine::Show() {
    if (!canvas || !canvasGroup) return;
    canvas->SetEnabled(true);
    // A fade-out cut short by this fade-in must not switch the box off as it ends.
    showHide.finished.RemoveListener(this);
    showHide.ForceFinish();
    eng::LogInfo("show");
    GlobalAnimator::Forget(&showHide);
    showHide.SetParams(canvasGroup->alpha, 1, showHide.duration);
    GlobalAnimator::AnimateProperty(
        [this](float v) {
            if (canvasGroup) canvasGroup->alpha = v;
        },
        showHide);
}

void TextEngine::Hide() {
    if (!canvas || !canvasGroup) return;
    GlobalAnimator::Forget(&showHide);
    showHide.SetParams(canvasGroup->alpha, 0, showHide.duration);
    GlobalAnimator::AnimateProperty(
        [this](float v) {
            if (canvasGroup) canvasGroup->alpha = v;
        },
        showHide);
    showHide.finished.AddListener(this, [this](SimpleAnimation&) { EndOfFade(); });
}

void TextEngine::EndOfFade() {
    if (showHide.targetValue != 0) return;
    showHide.finished.RemoveListener(this);
    if (canvas) canvas->SetEnabled(false);
    // Built, not assigned from a literal: GCC 12 warns wrongly (-Wrestrict) on the literal.
    if (textArea) textArea->text = std::string(1, ' ');
}

bool TextEngine::OnMessage(std::string_view method, const std::any&) {
    if (method == "Proceed")
        Proceed();
    else if (method == "Show")
        Show();
    else if (method == "Hide")
        Hide();
    else
        return false;
    return true;
}

}  // namespace Lyren
