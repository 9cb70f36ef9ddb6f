#include <string>

#include "TextFixture.h"
#include "engine/ui/Button.h"
#include "story/text/TTags.h"

using namespace Lyren;
using namespace Lyren::test;

TEST(TTags, AreTheTagsTheGameBuildsItsStringsFrom) {
    EXPECT_EQ(TTags::normalColour, "<color=\"white\">");
    EXPECT_EQ(TTags::bodySize, "<size=16>");
    EXPECT_EQ(TTags::headerSize, "<size=32>");
    EXPECT_EQ(TTags::itemColour(), "<color=#e8c170>");
    EXPECT_EQ(TTags::SetSize(24), "<size=24>");
}

TEST_F(TextBoxTest, TheLabelReadsEveryTagTheGameBuilds) {
    // Parsed as the box's label parses them: with the interface's colour names, no complaint,
    // and only the words are characters.
    const std::string line = TTags::headerSize + "Hi</size>" + TTags::bodySize +
                             TTags::normalColour + "a " + TTags::itemColour() +
                             "Feather</color></color></size>";
    eng::LogCapture log;
    box->textArea->text = line;
    const eng::TextBlock& b = box->textArea->layout();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    ASSERT_EQ(b.characterCount, 11);
    auto at = [&b](int i) {
        for (const eng::PlacedGlyph& g : b.glyphs)
            if (g.index == i) return g;
        ADD_FAILURE() << "no glyph " << i;
        return eng::PlacedGlyph{};
    };
    EXPECT_EQ(at(0).scale, 2) << "a header is twice the body size";
    EXPECT_EQ(at(2).scale, 1);
    EXPECT_TRUE(at(2).hasColour);
    EXPECT_FLOAT_EQ(at(2).colour.b, 1) << "normal is white";
    const eng::PlacedGlyph f = at(4);
    EXPECT_TRUE(f.hasColour);
    EXPECT_NEAR(f.colour.r, 0xe8 / 255.f, 1e-3f);
    EXPECT_NEAR(f.colour.g, 0xc1 / 255.f, 1e-3f);
    EXPECT_NEAR(f.colour.b, 0x70 / 255.f, 1e-3f);
}

// How long each text types and where the typing ends: always at the count the label draws, so a
// text is never left short of its end.
TEST_F(TextBoxTest, TypesEveryVisibleCharacterInCharSpeedEach) {
    struct Case {
        const char* what;
        std::string text;
        int visible;
        float seconds;
    };
    box->charSpeed = 0.05f;
    const Case cases[] = {
        {"tags are not typed", TTags::itemColour() + "ab</color>!", 3, 0.15f},
        {"a '<' that never closes is text", "a <b", 4, 0.2f},
        {"characters, not bytes", "n\xc3\xa9!", 3, 0.15f},
        {"tags only: nothing to type, the last duration kept", "<size=16></size>", 0, 0.15f},
        {"plain", "Up we go", 8, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->Play(c.text);
        EXPECT_EQ(visible(), 0) << "typing starts from nothing";
        EXPECT_FALSE(arrowUp());
        EXPECT_NEAR(TypeOut(), c.seconds, 1.5f * TextBoxTest::kFrame);
        EXPECT_EQ(visible(), c.visible);
        EXPECT_EQ(box->textArea->characterCount(), c.visible);
        Step();
        EXPECT_TRUE(arrowUp());
        box->Proceed();
    }
}

TEST_F(TextBoxTest, AnEmptyTextAtFirstTakesTheTweensSecondAndEndsWithTheArrow) {
    box->Play(std::string());
    EXPECT_NEAR(TypeOut(), 1.f, 1.5f * kFrame);
    EXPECT_EQ(visible(), 0);
    Step();
    EXPECT_TRUE(arrowUp());
}

TEST_F(TextBoxTest, ATagAcrossTheTypedEdgeNeverStallsOrShowsHalfATag) {
    // One character every five frames: every count is seen, each for a few frames.
    box->charSpeed = 0.05f;
    const std::string text = "<color=#e8c170>ab</color><size=32>c</size>d";
    box->Play(text);
    std::vector<int> seen{visible()};
    while (box->typing()) {
        Step();
        if (visible() != seen.back()) seen.push_back(visible());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    // What is drawn at each count is the first characters of the words, coloured as tagged.
    box->textArea->maxVisibleCharacters = 3;
    int drawn = 0;
    for (const eng::PlacedGlyph& g : box->textArea->layout().glyphs)
        if (g.index < box->textArea->maxVisibleCharacters) {
            ++drawn;
            EXPECT_EQ(g.hasColour, g.index < 2) << g.index;
        }
    EXPECT_EQ(drawn, 3);
}

// The typing sound: on every second character, never the last, never on a "!", "." or "?"
// that was just typed; the characters looked at are the visible ones, whatever tags come before.
TEST_F(TextBoxTest, TheTypingSoundFallsOnEvenCounts) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> blips;
    };
    box->charSpeed = 0.05f;
    const Case cases[] = {
        {"twenty letters", "abcdefghijklmnopqrst", {2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {"punctuation is silent", "abc.efghi!klm?opqrst", {2, 6, 8, 12, 16, 18}},
        {"tags before do not shift it", "<color=#e8c170>abc.efgh</color>", {2, 6}},
        {"too short to sound", "a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blips.clear();
        box->Play(c.text);
        TypeOut();
        Step();
        EXPECT_EQ(blips, c.blips);
        box->Proceed();
    }
}

TEST_F(TextBoxTest, TwentyCharactersAtAFiftiethTakeOneSecondAndBlipOnTheBoxsOwnSource) {
    box->charSpeed = 0.05f;
    box->Play("abcdefghijklmnopqrst");
    std::vector<bool> playingAtBlip;
    box->blipped.AddListener(this, [&](int) { playingAtBlip.push_back(box->source->isPlaying()); });
    EXPECT_NEAR(TypeOut(), 1.f, 1.5f * kFrame);
    EXPECT_EQ(blips.size(), 9u);
    // Handed to the sound hub, which plays it once on the box's source (the interface group).
    ASSERT_NE(box->blip, nullptr);
    EXPECT_EQ(box->blip->name, "text_blip");
    EXPECT_EQ(box->source->outputGroup, "UI");
    EXPECT_EQ(playingAtBlip, std::vector<bool>(9, true));
    EXPECT_FALSE(box->source->loop);
}

TEST_F(TextBoxTest, ATapCompletesTheTypingAndASecondOneReportsTheLineRead) {
    auto speaker = std::make_shared<DialogueCharacter>();
    speaker->pitch = 1.25f;
    GameEvent line;
    line.kind = GameEvent::EventKind::Dialogue;
    line.dialogueCharacter = speaker;
    line.dialogue = "A long line, typed slowly";
    std::vector<const GameEvent*> finished;
    box->FinishedDialogue.AddListener(this, [&](const GameEvent* ev) { finished.push_back(ev); });

    box->charSpeed = 0.1f;
    box->Play(line);
    EXPECT_FLOAT_EQ(box->source->pitch, 1.25f) << "the speaker's voice";
    Step(15);
    ASSERT_TRUE(box->typing());
    ASSERT_LT(visible(), 5);

    // The tap is the panel's click.
    eng::Object* panel = box->object->Find("Box");
    ASSERT_NE(panel, nullptr);
    panel->GetComponent<eng::Button>()->Click();
    EXPECT_FALSE(box->typing());
    EXPECT_EQ(visible(), 25) << "the whole text at once";
    EXPECT_TRUE(finished.empty()) << "a tap while typing never skips the line";
    Step();
    EXPECT_TRUE(arrowUp());
    EXPECT_EQ(visible(), 25);

    panel->GetComponent<eng::Button>()->Click();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], &line) << "the very event that was shown";
    Step();
    EXPECT_FALSE(arrowUp());

    // A line typed without an event keeps the one shown before.
    box->Play("Next");
    TypeOut();
    box->Proceed();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], &line);
}

TEST_F(TextBoxTest, ASpeakersPortraitIsShownAndASpeakerWithoutOneShowsNone) {
    auto face = std::make_shared<eng::Sprite>();
    auto withFace = std::make_shared<DialogueCharacter>();
    withFace->portraits = {face, std::make_shared<eng::Sprite>()};
    GameEvent a, b;
    a.dialogueCharacter = withFace;
    a.dialogue = "Hello";
    b.dialogueCharacter = std::make_shared<DialogueCharacter>();
    b.dialogue = "Hm";

    EXPECT_FALSE(box->portrait->enabled()) << "no picture before anyone speaks";
    box->Play(a);
    EXPECT_EQ(box->portrait->sprite, face) << "the first portrait";
    EXPECT_TRUE(box->portrait->enabled());
    box->Play(b);
    EXPECT_EQ(box->portrait->sprite, nullptr);
    EXPECT_FALSE(box->portrait->enabled());
}

TEST_F(TextBoxTest, TypingAndFadesRunWhileGameTimeStandsStill) {
    e.time.timeScale = 0;
    const float gameTime = e.time.time;
    box->charSpeed = 0.05f;
    box->Play("Wait");
    EXPECT_TRUE(box->canvas->enabled());
    Step(int(0.1f / kFrame) + 1);
    EXPECT_FLOAT_EQ(opacity(), 1) << "faded in";
    EXPECT_NEAR(TypeOut(), 0.2f - 0.11f, 1.5f * kFrame);
    EXPECT_EQ(visible(), 4);
    EXPECT_FLOAT_EQ(e.time.time, gameTime) << "game time never moved";
    // The arrow bobs on the real clock too.
    std::vector<eng::SpritePtr> frames;
    for (int i = 0; i < 90; ++i) {
        Step();
        eng::SpritePtr s = box->arrow->image->sprite;
        if (frames.empty() || frames.back() != s) frames.push_back(s);
    }
    const auto& all = box->arrow->frames;
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(frames, (std::vector<eng::SpritePtr>{all[0], all[1], all[2], all[3], all[0]}));
    EXPECT_FLOAT_EQ(box->arrow->object->GetComponent<eng::CanvasGroup>()->alpha, 1);
}
