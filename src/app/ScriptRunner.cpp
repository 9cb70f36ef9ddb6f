#include "app/ScriptRunner.h"

#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITree.h"
#include "frame/PictureSize.h"
#include "frame/hub/GameEngine.h"

namespace Lyren {
namespace {

// The label a button shows: the first text on it or under it.
const eng::TextLabel* LabelOf(eng::Object* o) {
    if (auto* t = o->GetComponent<eng::TextLabel>(); t && t->enabled()) return t;
    for (eng::Object* child : o->children())
        if (child->activeInHierarchy())
            if (const eng::TextLabel* t = LabelOf(child)) return t;
    return nullptr;
}

// The text as the player reads it: every span from "<" to the next ">" is a tag.
std::string Visible(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close != std::string::npos)
            i = close;
        else
            out += text[i];
    }
    return out;
}

bool IsUnder(const eng::Object* o, const eng::Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The script's picture pixels have y from the top; the pointer's have y up.
eng::Vec2 ToPointer(eng::Vec2 p) {
    return {p.x, float(kPictureHeight) - p.y};
}

const char* SceneOrNone(const std::string& s) {
    return s.empty() ? "(none)" : s.c_str();
}

}  // namespace

std::vector<ScriptButton> TappableButtons(eng::Engine& e) {
    std::vector<ScriptButton> out;
    const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
    auto& ui = e.GetModule<eng::UIModule>();
    for (const eng::UINode& n :
         eng::CollectAllNodes(e, {float(pic.width()), float(pic.height())})) {
        auto* button = n.object->GetComponent<eng::Button>();
        if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) continue;
        if (n.alpha <= 0 || !n.interactable || !n.blocksRaycasts) continue;
        const eng::TextLabel* label = LabelOf(n.object);
        if (!label) continue;
        eng::Rect2 r = n.pictureRect();
        eng::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        // Something drawn over it would take the press.
        if (!IsUnder(ui.RaycastAt(centre), n.object)) continue;
        out.push_back({Visible(label->text), {centre.x, float(kPictureHeight) - centre.y}});
    }
    return out;
}

void ScriptRunner::Frames(int n) {
    for (int i = 0; i < n && !engine_.quitRequested(); ++i) {
        frame_();
        ++frames_;
    }
}

int ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    message_ = "line " + std::to_string(c.line) + " (" + c.text + "): " + why;
    return kScriptExpectationFailed;
}

int ScriptRunner::Run(const Script& script) {
    for (const ScriptCommand& c : script.commands) {
        if (engine_.quitRequested()) break;
        if (int rc = RunOne(c); rc != kScriptPassed) return rc;
    }
    return kScriptPassed;
}

int ScriptRunner::RunOne(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    eng::Input& in = engine_.input;
    switch (c.kind) {
        case K::Wait:
            Frames(c.frames);
            break;
        case K::Press:
            in.PointerDown(ToPointer(c.a));
            break;
        case K::Move:
            in.PointerMove(ToPointer(c.a));
            break;
        case K::Release:
            in.PointerUp(ToPointer(c.a));
            break;
        case K::Drag:
            // Pressed for a frame, moved along a straight line over the frames, released at the
            // end.
            in.PointerDown(ToPointer(c.a));
            Frames(1);
            for (int i = 1; i <= c.frames; ++i) {
                float t = float(i) / float(c.frames);
                in.PointerMove(ToPointer(c.a + (c.b - c.a) * t));
                Frames(1);
            }
            in.PointerUp(ToPointer(c.b));
            Frames(1);
            break;
        case K::Tap: {
            auto buttons = TappableButtons(engine_);
            const ScriptButton* hit = nullptr;
            for (const auto& b : buttons)
                if (b.label == c.arg) hit = hit ? hit : &b;
            if (!hit) {
                std::string there;
                for (const auto& b : buttons)
                    there += (there.empty() ? "\"" : ", \"") + b.label + "\"";
                return Fail(c, "no button reads \"" + c.arg + "\" in scene " +
                                   SceneOrNone(engine_.activeScene()) +
                                   "; the buttons there: " + (there.empty() ? "none" : there));
            }
            in.PointerDown(ToPointer(hit->centre));
            Frames(1);
            in.PointerUp(ToPointer(hit->centre));
            Frames(1);
            break;
        }
        case K::Key:
            for (eng::Key m : c.modifiers) in.KeyDown(m);
            in.KeyDown(c.key);
            Frames(1);
            in.KeyUp(c.key);
            for (eng::Key m : c.modifiers) in.KeyUp(m);
            break;
        case K::Screenshot:
            if (!engine_.GetModule<eng::Renderer>().SavePng(c.arg))
                return Fail(c, "cannot write " + c.arg);
            eng::LogInfoF("Wrote {}", c.arg);
            break;
        case K::ExpectScene:
            if (engine_.activeScene() != c.arg)
                return Fail(c, "expected scene " + c.arg + ", the active scene is " +
                                   SceneOrNone(engine_.activeScene()));
            break;
        case K::UntilScene:
            for (int i = 0; i < c.frames && engine_.activeScene() != c.arg; ++i) Frames(1);
            if (engine_.activeScene() != c.arg)
                return Fail(c, "scene " + c.arg + " did not open within " +
                                   std::to_string(c.frames) + " frames; the active scene is " +
                                   SceneOrNone(engine_.activeScene()));
            break;
        case K::UntilLanded: {
            auto landed = [] {
                const Archer* a = GameEngine::e ? GameEngine::e->archer : nullptr;
                return a && !a->isInFlight() && a->contact();
            };
            for (int i = 0; i < c.frames && !landed(); ++i) Frames(1);
            if (!landed())
                return Fail(c, GameEngine::e && GameEngine::e->archer
                                   ? "the archer did not land within " + std::to_string(c.frames) +
                                         " frames"
                                   : "there is no archer in scene " +
                                         std::string(SceneOrNone(engine_.activeScene())));
            break;
        }
        case K::AutoPlay:
            if (!autoplay_) autoplay_ = std::make_unique<AutoPlayer>(engine_);
            frames_ += autoplay_->Play(c.frames, frame_);
            break;
    }
    return kScriptPassed;
}

}  // namespace Lyren
