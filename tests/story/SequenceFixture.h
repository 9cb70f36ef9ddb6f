// A sequence player driving the real dialogue box, in a scene with game time, a scene hub and the
// tween runner, stepped in small fixed frames. Sequences are made here from lines and messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "sound/SoundHub.h"
#include "story/EventSequence.h"
#include "story/SequencePlayer.h"
#include "story/text/TextContent.h"
#include "story/text/TextEngine.h"
#include "tweens/GlobalAnimator.h"

namespace Lyren::test {

// Answers every message by writing down its name with the name of its object.
class MessageLog : public eng::Component {
  public:
    std::vector<std::string>* calls = nullptr;
    bool OnMessage(std::string_view method, const std::any&) override {
        calls->push_back(object->name + "." + std::string(method));
        return true;
    }
};

struct SequenceTest : ::testing::Test {
    static constexpr float kFrame = 0.01f;

    eng::Engine e;
    GameEngine* hub = nullptr;
    TextEngine* box = nullptr;
    SequencePlayer* player = nullptr;
    std::vector<std::string> said;  // "begun", "ended" and the messages, in the order they came

    void SetUp() override {
        eng::SetLogEcho(false);
        e.CreateObject("Game Time")->AddComponent<GameTime>();
        e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();
        SoundHub::Create(e);
        hub = e.CreateObject("Game Engine")->AddComponent<GameEngine>();
        box = BuildTextEngine(e);
        eng::Object* holder = e.CreateObject("Sequence Player");
        player = holder->AddComponent<SequencePlayer>();
        player->textEngine = box;
        holder->AddComponent<MessageLog>()->calls = &said;
        player->begunSequence.AddListener(this, [this] { said.push_back("begun"); });
        player->endedSequence.AddListener(this, [this] { said.push_back("ended"); });
        e.Frame(kFrame);
    }
    void TearDown() override { GameTime::ClearTimeEffectors(); }

    static GameEvent Line(const std::string& text) {
        GameEvent ev;
        ev.kind = GameEvent::EventKind::Dialogue;
        ev.dialogueCharacter = std::make_shared<DialogueCharacter>();
        ev.dialogue = text;
        return ev;
    }
    static GameEvent Message(const std::string& name) {
        GameEvent ev;
        ev.kind = GameEvent::EventKind::Message;
        ev.message = name;
        return ev;
    }
    static std::shared_ptr<const EventSequence> Make(std::vector<GameEvent> events,
                                                     bool allowPlayerControl = false,
                                                     const std::string& name = "test") {
        auto s = std::make_shared<EventSequence>();
        s->name = name;
        s->events = std::move(events);
        s->allowPlayerControl = allowPlayerControl;
        return s;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Frame(kFrame);
    }
    // Taps the box until the line is read: the first tap completes the typing, the second
    // reports it finished.
    void Read() {
        Step(2);
        box->Proceed();
        Step(2);
        box->Proceed();
        Step();
    }
    bool boxUp() const { return box->canvas->enabled() && !box->fadingOut(); }
    bool heldStill() const { return hub->isInMenu() && GameTime::timeScale() == 0; }
};

}  // namespace Lyren::test
