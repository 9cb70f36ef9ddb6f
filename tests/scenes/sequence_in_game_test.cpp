// One of the game's own sequences played in the game scene through the real dialogue box, tapped
// through as a player would: game time stands still while it runs and goes on after.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "scroller_scene.h"
#include "story/SequenceLibrary.h"
#include "story/SequencePlayer.h"
#include "story/text/TextContent.h"
#include "story/text/TextEngine.h"

using namespace Lyren;

namespace {

// Stands in for the shop: writes down what the sequence asks of it.
class ShopStandIn : public eng::Component {
  public:
    std::vector<std::string> asked;
    bool OnMessage(std::string_view method, const std::any&) override {
        asked.emplace_back(method);
        return true;
    }
};

}  // namespace

TEST(SequenceInGame, TheMerchantsGreetingIsTappedThroughWhileTheGameStandsStill) {
    {
        ScrollerScene scene(ScrollerScene::Attempt(3), "sequence-in-game");
        eng::Engine& e = scene.e;
        scene.Run(5);
        ASSERT_NE(GameEngine::e, nullptr);

        eng::LogCapture log;
        TextEngine* box = BuildTextEngine(e);
        auto* player = e.CreateObject("Shop Sequence Player")->AddComponent<SequencePlayer>();
        player->textEngine = box;
        player->hideWhenDone = true;
        auto* shop = e.CreateObject("Shop")->AddComponent<ShopStandIn>();
        auto greeting = e.GetModule<SequenceLibrary>().Get("merchant_greeting");
        ASSERT_TRUE(greeting);
        int lines = 0;
        for (const GameEvent& ev : greeting->events)
            lines += ev.kind == GameEvent::EventKind::Dialogue;
        ASSERT_GE(lines, 1);

        player->BeginSequence(greeting, shop->object);
        e.Frame(0.02f);
        EXPECT_EQ(GameTime::timeScale(), 0);
        EXPECT_TRUE(box->portrait->enabled()) << "the merchant's face is shown";
        const float clock = e.time.time;

        // Each line takes two taps on the middle of the box: one completes the typing, the next
        // moves on.
        const eng::Vec2 onTheBox{90, 30};
        int taps = 0;
        while (player->playing() && taps < 4 * lines) {
            for (int i = 0; i < 10; ++i) e.Frame(0.02f);
            EXPECT_EQ(box->textArea->text, player->currentEvent()->dialogue);
            e.input.PointerDown(onTheBox);
            e.Frame(0.02f);
            e.input.PointerUp(onTheBox);
            e.Frame(0.02f);
            ++taps;
            if (player->playing()) {
                EXPECT_EQ(e.time.time, clock) << "game time stands still while the merchant talks";
            }
        }
        EXPECT_FALSE(player->playing());
        EXPECT_EQ(taps, 2 * lines);
        EXPECT_EQ(shop->asked, std::vector<std::string>{"OpenMenu"});
        EXPECT_FALSE(GameEngine::e->isInMenu());

        for (int i = 0; i < 10; ++i) e.Frame(0.02f);
        EXPECT_EQ(GameTime::timeScale(), 1);
        EXPECT_GT(e.time.time, clock);
        EXPECT_FALSE(box->canvas->enabled()) << "the box is put away after the last line";
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    }
    GameTime::ClearTimeEffectors();
}
