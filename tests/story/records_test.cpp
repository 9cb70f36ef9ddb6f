// The sequence and event records: the authoring operations, copies and the portrait look-up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "story/EventSequence.h"

using namespace Lyren;
using Kind = GameEvent::EventKind;

namespace {

// Each event carries its own starting position as its message, which lets Order show later moves
// at a glance: three events read "012".
EventSequence Numbered(int n) {
    EventSequence s;
    for (int i = 0; i < n; ++i) {
        GameEvent ev;
        ev.kind = Kind::Message;
        ev.message = std::to_string(i);
        s.events.push_back(ev);
    }
    return s;
}

// Readable without separators only up to ten events, because from 10 on a number has two digits.
std::string Order(const EventSequence& s) {
    std::string out;
    for (const GameEvent& ev : s.events) out += ev.message;
    return out;
}

}  // namespace

// Events are named by their address in the list. Inserting or moving changes what an address
// holds, so each call takes a fresh one.
TEST(EventSequenceTest, MovesAndInsertedCopiesKeepToTheList) {
    EventSequence s = Numbered(3);
    s.MoveUp(&s.events[0]);
    s.MoveDown(&s.events[2]);
    GameEvent stranger;
    s.MoveUp(&stranger);
    s.MoveDown(&stranger);
    s.Clone(&stranger, nullptr);
    EXPECT_EQ(Order(s), "012") << "the ends and a stranger change nothing";

    s.MoveUp(&s.events[1]);
    EXPECT_EQ(Order(s), "102");
    s.MoveDown(&s.events[1]);
    EXPECT_EQ(Order(s), "120");
    // The list is "120" and its last event, "0", is the one copied. The second argument points at
    // the front, yet the copy lands beside its original.
    s.Clone(&s.events[2], &s.events[0]);
    EXPECT_EQ(Order(s), "1200") << "the copy goes just before its original";
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(s.IndexOf(&s.events[3]), 3);
    EXPECT_EQ(s.IndexOf(&stranger), -1);
    EXPECT_FALSE(s.ContainsDialogue());
    s.events[1].kind = Kind::Dialogue;
    EXPECT_TRUE(s.ContainsDialogue());
    // Setup empties the list again.
    s.Setup();
    EXPECT_EQ(s.Size(), 0);
}

TEST(EventSequenceTest, GetPastTheEndGivesNoneAndSaysOutOfRange) {
    EventSequence s = Numbered(2);
    EXPECT_EQ(s.Get(1), &s.events[1]);
    // With two events the valid indices are 0 and 1, so 2 is the first one past the end; -1 covers
    // the other side.
    for (int i : {2, 3, -1}) {
        // A fresh capture for each index keeps the counts apart.
        eng::LogCapture log;
        EXPECT_EQ(s.Get(i), nullptr) << i;
        EXPECT_EQ(log.Count("out of range"), 1) << i;
    }
}

TEST(EventSequenceTest, ACopyHasItsOwnEventsSharesTheirAssetsAndIsNotSkippable) {
    EventSequence s = Numbered(2);
    auto speaker = std::make_shared<DialogueCharacter>();
    s.events[0].dialogueCharacter = speaker;
    s.events[0].volume = 0.5f;
    // All four are switched on so that a copied value can be told from a default one.
    s.triggerOnCollision = s.repeatable = s.skippable = s.allowPlayerControl = true;
    auto flag = std::make_shared<QuestFlag>();
    s.requiredFlag = s.givenFlag = flag;
    s.scene.scenePath = "Tutorial";

    // The static Clone copies a whole sequence, unlike the member that inserts a copy of one
    // event.
    EventSequence copy = EventSequence::Clone(s);
    EXPECT_EQ(Order(copy), "01");
    EXPECT_NE(&copy.events[0], &s.events[0]);
    EXPECT_EQ(copy.events[0].dialogueCharacter, speaker) << "shared, not copied";
    EXPECT_EQ(copy.events[0].volume, 0.5f);
    EXPECT_TRUE(copy.triggerOnCollision && copy.repeatable && copy.allowPlayerControl);
    EXPECT_FALSE(copy.skippable);
    EXPECT_EQ(copy.requiredFlag, flag);
    EXPECT_EQ(copy.givenFlag, flag);
    EXPECT_EQ(copy.scene.scenePath, "Tutorial");
}

TEST(DialogueCharacterTest, AnEmotionOrIndexWithoutAPortraitShowsTheFirst) {
    DialogueCharacter c;
    EXPECT_EQ(c.GetPortrait(DialogueCharacter::Emotion::Happy), nullptr) << "no portraits at all";
    for (int i = 0; i < 3; ++i) c.portraits.push_back(std::make_shared<eng::Sprite>());
    using E = DialogueCharacter::Emotion;
    // The emotion's number is the index into the portraits: Keen is 2, the last of the three here,
    // and Devastated lies beyond it.
    EXPECT_EQ(c.GetPortrait(E::Keen), c.portraits[2]);
    EXPECT_EQ(c.GetPortrait(E::Devastated), c.portraits[0]) << "past the list";
    EXPECT_EQ(c.GetPortrait(E(9)), c.portraits[0]) << "outside the seven";
    EXPECT_EQ(c.GetPortrait(1), c.portraits[1]);
    EXPECT_EQ(c.GetPortrait(3), c.portraits[0]);
    // A negative index must be caught before the look-up, as it would otherwise reach outside the
    // list.
    EXPECT_EQ(c.GetPortrait(-1), c.portraits[0]);
}
