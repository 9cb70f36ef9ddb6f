// The sequence player: dialogue handed to the box and waited for, messages sent up the
// hierarchy, the box hidden when no dialogue is left, and game time held while a sequence
// without player control runs.
#include <algorithm>

#include "SequenceFixture.h"

using namespace Lyren;
using namespace Lyren::test;

using Strings = std::vector<std::string>;

TEST_F(SequenceTest, ThreeLinesKeepTheBoxUpBetweenThemAndHideItAfterTheThird) {
    player->hideWhenDone = true;
    auto s = Make({Line("First line"), Line("Second line"), Line("Third line")});
    player->BeginSequence(s);
    EXPECT_EQ(said, Strings{"begun"});
    EXPECT_EQ(box->textArea->text, "First line");

    for (int i = 1; i < 3; ++i) {
        Read();
        ASSERT_TRUE(player->playing());
        EXPECT_EQ(player->eventIndex, i);
        // The player points into the shared sequence rather than at a copy, so the address of an
        // event identifies it. The check on finished reports relies on this too.
        EXPECT_EQ(player->currentEvent(), &s->events[size_t(i)]);
        EXPECT_TRUE(boxUp()) << "between lines the box stays up";
    }
    EXPECT_EQ(box->textArea->text, "Third line");
    Read();
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(box->fadingOut());
    // Twenty frames of 0.01 s give the fade 0.2 s to run out; the canvas is switched off only at
    // its end.
    Step(20);
    EXPECT_FALSE(box->canvas->enabled());
    EXPECT_EQ(said, (Strings{"begun", "ended"}));
}

// Nothing sets hideWhenDone here, so this also pins its default: the box is left to whoever uses
// it next.
TEST_F(SequenceTest, WithoutHideWhenDoneTheBoxStaysUpAfterTheLastLine) {
    player->BeginSequence(Make({Line("Only line")}));
    Read();
    EXPECT_FALSE(player->playing());
    Step(20);
    EXPECT_TRUE(boxUp());
}

// The box is hidden after the last event, or after a non-dialogue event that no dialogue
// follows; a line that isn't last keeps it up even when only messages follow.
TEST_F(SequenceTest, TheBoxIsHiddenOnceNoDialogueIsLeft) {
    player->hideWhenDone = true;
    auto s =
        Make({Message("A"), Line("One"), Message("B"), Line("Two"), Message("C"), Message("D")});
    player->BeginSequence(s);
    // B at 2 is false because Two follows. Two at 3 is false although only messages remain, since
    // it is a line and not the last event. C at 4 has no line after it, and D at 5 is last, so
    // both are true.
    const std::vector<bool> finished{false, false, false, false, true, true};
    for (size_t i = 0; i < s->events.size(); ++i)
        EXPECT_EQ(player->IsFinishedDialogue(s->events[i]), finished[i]) << "event " << i;
    // BeginSequence has already sent A and stopped at One. This read finishes One, sends B and
    // shows Two, all without another call to the player.
    Read();
    EXPECT_TRUE(boxUp()) << "B is followed by a line";
    Read();
    EXPECT_TRUE(box->fadingOut()) << "hidden after C, which no line follows";
    // A comes before "begun" because events are played inside BeginSequence up to the first one
    // that has to be waited for, and the beginning is raised after that.
    EXPECT_EQ(said, (Strings{"Sequence Player.A", "begun", "Sequence Player.B", "Sequence Player.C",
                             "Sequence Player.D", "ended"}));
}

// Messages need no waiting, so the whole sequence is over before BeginSequence returns. The hold
// on the game has to be released on that path as well, or the hub would stay in its menu state for
// good.
TEST_F(SequenceTest, AMessageOnlySequenceEndsWithinBeginSequenceAndLeavesNoMenuBehind) {
    // Sent to the calling object and every parent above it; no receiver is no fault.
    eng::Object* parent = e.CreateObject("Merchant");
    parent->AddComponent<MessageLog>()->calls = &said;
    eng::Object* caller = e.CreateObject("Shop", parent);
    caller->AddComponent<MessageLog>()->calls = &said;
    eng::LogCapture log;
    player->BeginSequence(Make({Message("OpenMenu"), Message("Nobody")}), caller);
    // Each message climbs from the caller to its parent, and goes on climbing although the first
    // receiver answered true. The player's own log hears nothing, as it isn't in that hierarchy.
    EXPECT_EQ(said, (Strings{"Shop.OpenMenu", "Merchant.OpenMenu", "Shop.Nobody", "Merchant.Nobody",
                             "ended", "begun"}))
        << "the end is raised before the beginning";
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(hub->isInMenu());
    EXPECT_EQ(GameTime::timeScale(), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains("Sequence Player playing sequence test"));

    said.clear();
    player->BeginSequence(Make({Message("Alone")}));
    EXPECT_EQ(said, (Strings{"Sequence Player.Alone", "ended", "begun"}))
        << "without a calling object the player's own object answers";
}

// Guards against a trigger that fires twice and would throw the reader back to the first line. The
// guard holds only for the same sequence while it is running.
TEST_F(SequenceTest, BeginningTheRunningSequenceAgainNeedsOverRide) {
    auto s = Make({Line("First line"), Line("Second line")});
    player->BeginSequence(s);
    Read();
    ASSERT_EQ(player->eventIndex, 1);
    said.clear();

    player->BeginSequence(s);
    EXPECT_EQ(player->eventIndex, 1) << "the same sequence, no override: nothing changes";
    EXPECT_EQ(box->textArea->text, "Second line");
    EXPECT_TRUE(said.empty());

    // The second argument is the override flag here, whereas other calls pass the calling object
    // in that place.
    player->BeginSequence(s, true);
    EXPECT_EQ(player->eventIndex, 0) << "with override it starts again";
    EXPECT_EQ(box->textArea->text, "First line");
    EXPECT_EQ(said, Strings{"begun"});

    // Another sequence replaces the running one, whose end is never raised.
    player->BeginSequence(Make({Line("Elsewhere")}, false, "other"));
    // The first "begun" is from the restart and the second from the other sequence. A listener
    // that pairs beginnings with ends must allow for the gap.
    EXPECT_EQ(said, (Strings{"begun", "begun"}));
    Read();
    EXPECT_EQ(said, (Strings{"begun", "begun", "ended"}));
    EXPECT_FALSE(player->playing());

    said.clear();
    player->BeginSequence(s);
    EXPECT_EQ(player->eventIndex, 0) << "a finished sequence begins again without override";
    EXPECT_EQ(said, Strings{"begun"});
}

// Runs both cases on one player, the holding one first, so a hold that outlived its sequence would
// show up in the second round.
TEST_F(SequenceTest, GameTimeIsHeldOnlyWhileASequenceWithoutPlayerControlRuns) {
    for (bool control : {false, true}) {
        SCOPED_TRACE(control ? "player control" : "no player control");
        player->BeginSequence(Make({Line("Hold on a moment")}, control));
        Step(5);
        // The clock is sampled after five frames, when the hold is already in force, and compared
        // ten frames later. Held time must not move at all, as the comparison is strict.
        const float before = GameTime::time;
        Step(10);
        EXPECT_EQ(heldStill(), !control);
        EXPECT_EQ(GameTime::time > before, control) << "game time runs only with control";
        Read();
        EXPECT_FALSE(player->playing());
        EXPECT_FALSE(hub->isInMenu());
        // The hub leaves its menu state first, and the time scale is looked at one frame later.
        Step();
        EXPECT_EQ(GameTime::timeScale(), 1);
    }
}

TEST_F(SequenceTest, AFinishedDialogueForAnotherEventIsIgnored) {
    auto s = Make({Line("First line"), Line("Second line")});
    player->BeginSequence(s);
    Read();
    ASSERT_EQ(player->eventIndex, 1);
    // The box reports by event address. The first line's address no longer matches the current
    // event, so the report must not skip the second line.
    box->FinishedDialogue.Invoke(&s->events[0]);
    box->FinishedDialogue.Invoke(nullptr);  // text typed without an event
    EXPECT_EQ(player->eventIndex, 1);
    EXPECT_TRUE(player->playing());

    Read();
    ASSERT_FALSE(player->playing());
    said.clear();
    // After its end the player takes no more reports, not even of its last line.
    player->RespondToEvent(&s->events[1]);
    box->Proceed();
    EXPECT_TRUE(said.empty());
    // The player listens to the box only while a sequence runs; a listener left behind would add
    // up with each sequence played.
    EXPECT_EQ(box->FinishedDialogue.ListenerCount(), 0u);
}

// Events of the kinds that are carried but not played hold the sequence where it is.
TEST_F(SequenceTest, ASequenceStaysOnAnEventThatIsNotPlayed) {
    GameEvent sound;
    sound.kind = GameEvent::EventKind::Sound;
    // Before is sent at index 0, the sound at index 1 is never finished, and so After is not
    // reached however many frames pass.
    player->BeginSequence(Make({Message("Before"), sound, Message("After")}));
    Step(50);
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(player->eventIndex, 1);
    EXPECT_EQ(said, (Strings{"Sequence Player.Before", "begun"}));
    EXPECT_TRUE(heldStill());
    // Ending from outside is the way off such an event. It releases the hold and raises "ended"
    // just as a normal end does.
    player->EndSequence();
    EXPECT_FALSE(hub->isInMenu());
    EXPECT_EQ(said.back(), "ended");
}

// A handler may begin another sequence: that one starts at its first event, and the first
// sequence takes no further step.
TEST_F(SequenceTest, AHandlerThatBeginsAnotherSequenceHandsOverCleanly) {
    auto second =
        Make({Message("SecondA"), Line("Second's line"), Message("SecondB")}, false, "second");
    // Begins the next sequence from inside the message call, while the first sequence is still in
    // the middle of its step. It answers false to other names.
    struct Chain : eng::Component {
        SequencePlayer* player = nullptr;
        std::shared_ptr<const EventSequence> next;
        bool OnMessage(std::string_view method, const std::any&) override {
            if (method != "Chain") return false;
            player->BeginSequence(next);
            return true;
        }
    };
    // Sits on the player's own object because the sequence is begun without a calling object, and
    // messages then go there.
    auto* chain = player->object->AddComponent<Chain>();
    chain->player = player;
    chain->next = second;
    player->BeginSequence(Make({Message("Chain"), Message("FirstB")}, false, "first"));
    EXPECT_EQ(player->currentSequence, second);
    EXPECT_TRUE(player->playing());
    // When the inner BeginSequence returns, the outer one must notice the change and stop.
    // Stepping on would move the index past 1 and skip the line being shown.
    EXPECT_EQ(player->eventIndex, 1) << "SecondA was played, then its line is shown";
    EXPECT_EQ(box->textArea->text, "Second's line");
    // Only these messages are counted, so the test leaves open how often and when "begun" is
    // raised during the hand-over.
    EXPECT_EQ(std::count(said.begin(), said.end(), "Sequence Player.FirstB"), 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), "Sequence Player.SecondA"), 1);
    said.clear();
    Read();
    EXPECT_EQ(said, (Strings{"Sequence Player.SecondB", "ended"}));
}

// The first sequence is replaced without ending, so its hold has to be let go by the beginning of
// the second.
TEST_F(SequenceTest, ALaterSequenceWithPlayerControlLetsTimeRun) {
    player->BeginSequence(Make({Line("Frozen")}, false, "frozen"));
    Step();
    ASSERT_TRUE(heldStill());
    player->BeginSequence(Make({Line("Free")}, true, "free"));
    Step();
    EXPECT_FALSE(hub->isInMenu());
    EXPECT_EQ(GameTime::timeScale(), 1);
}

// No end is raised by anyone here: the player itself must take back its hold and its listener when
// destroyed, or time would stand still and the box would call into a dead object.
TEST_F(SequenceTest, APlayerDestroyedMidSequenceLetsGoOfTheHubAndTheBox) {
    player->BeginSequence(Make({Line("Interrupted")}));
    Step();
    ASSERT_TRUE(heldStill());
    e.Destroy(player->object);
    Step();
    EXPECT_FALSE(hub->isInMenu());
    EXPECT_EQ(box->FinishedDialogue.ListenerCount(), 0u);
    Step();
    EXPECT_EQ(GameTime::timeScale(), 1);
}

TEST_F(SequenceTest, WithoutABoxOrEventsASequenceRunsThroughRatherThanHoldTheGame) {
    player->textEngine = nullptr;
    eng::LogCapture log;
    // With no box there is nobody to report the line finished, so it is passed over and the
    // message after it is still sent.
    player->BeginSequence(Make({Line("Unheard"), Message("After")}));
    EXPECT_EQ(said, (Strings{"Sequence Player.After", "ended", "begun"}));
    EXPECT_EQ(log.Count("no text box"), 1);

    said.clear();
    // No events means the end is reached at once, with the same order of "ended" before "begun" as
    // for messages only.
    player->BeginSequence(Make({}, false, "empty"));
    EXPECT_EQ(said, (Strings{"ended", "begun"}));
    EXPECT_FALSE(hub->isInMenu());
    EXPECT_EQ(player->currentEvent(), nullptr);

    player->BeginSequence(nullptr);
    // The capture has run since before the first sequence, so two is the total for all three
    // calls.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}
