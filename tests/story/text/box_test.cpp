#include <filesystem>
#include <fstream>

#include "TextFixture.h"
#include "engine/Paths.h"

using namespace Lyren;
using namespace Lyren::test;

TEST_F(TextBoxTest, ShowAndHideFadeTheWholeBoxInATenthOfASecond) {
    EXPECT_FALSE(box->canvas->enabled()) << "hidden until the first line";
    EXPECT_FLOAT_EQ(opacity(), 0);
    box->Play("Hi");
    EXPECT_TRUE(box->canvas->enabled());
    Step(5);
    EXPECT_NEAR(opacity(), 0.5f, 0.01f);
    Step(6);
    EXPECT_FLOAT_EQ(opacity(), 1);

    box->Hide();
    Step(5);
    EXPECT_NEAR(opacity(), 0.5f, 0.01f);
    EXPECT_TRUE(box->canvas->enabled()) << "still fading";
    Step(6);
    EXPECT_FLOAT_EQ(opacity(), 0);
    EXPECT_FALSE(box->canvas->enabled());
    EXPECT_EQ(box->textArea->text, " ");
    EXPECT_FALSE(runner->IsRegistered(box->showHide)) << "the finished fade leaves the runner";
}

TEST_F(TextBoxTest, PlayWhileShownRetypesAtOnceFromTheFirstCharacter) {
    box->charSpeed = 0.05f;
    box->Play("Hello there");
    Step(40);
    ASSERT_GT(visible(), 5);
    box->Play("Again");
    EXPECT_EQ(visible(), 0) << "not a frame of the new text under the old limit";
    EXPECT_FLOAT_EQ(opacity(), 1) << "no fade between lines";
    EXPECT_NEAR(TypeOut(), 0.25f, 1.5f * kFrame);
    EXPECT_EQ(visible(), 5);
    Step();
    EXPECT_TRUE(arrowUp());
}

TEST_F(TextBoxTest, ALineRightAfterATapThatCompletedOneTypesToItsEnd) {
    // In the same frame the tween runner has yet to let the completed run go; the new run must
    // not go with it.
    box->charSpeed = 0.05f;
    box->Play("Hello there");
    Step(3);
    box->Proceed();
    box->Play("Again");
    Step(40);
    EXPECT_EQ(visible(), 5);
    EXPECT_FALSE(box->typing());
}

// A new line or a Show in the tenth of a second a fade-out takes brings the box back: the cut
// fade must neither switch the box off under the new text nor take the fade-in down with it.
TEST_F(TextBoxTest, ALineDuringTheFadeOutBringsTheBoxBack) {
    for (bool byPlay : {true, false}) {
        SCOPED_TRACE(byPlay ? "Play" : "Show");
        box->Play("One");
        TypeOut();
        Step(11);
        box->Hide();
        Step(4);
        ASSERT_TRUE(box->fadingOut());
        if (byPlay)
            box->Play("Two");
        else
            box->Show();
        Step(30);
        EXPECT_TRUE(box->canvas->enabled());
        EXPECT_FLOAT_EQ(opacity(), 1);
        EXPECT_EQ(box->textArea->text, byPlay ? "Two" : "One");
        EXPECT_EQ(visible(), 3);
        EXPECT_FALSE(runner->IsRegistered(box->showHide));
        box->Proceed();
    }
}

TEST_F(TextBoxTest, TheArrowShowsAndHidesThroughItsController) {
    ContinueArrow* arrow = box->arrow;
    auto* group = arrow->object->GetComponent<eng::CanvasGroup>();
    Step();
    EXPECT_EQ(arrow->animator->GetCurrentState(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha, 0);
    arrow->Show();
    Step();
    EXPECT_EQ(arrow->animator->GetCurrentState(), "Bobbing");
    EXPECT_FLOAT_EQ(group->alpha, 1);
    arrow->Hide();
    Step();
    EXPECT_EQ(arrow->animator->GetCurrentState(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(TextBoxTest, ABadTuningFileIsReportedByNameAndTheBoxStillWorks) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(eng::Paths::DataDir()) / "bad_text.json";
    {
        std::ofstream out(file);
        out << R"({"typing": {"charSpeed": "fast", "fadeSeconds": -1}, "box": {"size": [1]}})";
    }
    const std::string rel = fs::relative(file, eng::Paths::AssetsDir()).string();
    for (const std::string& asset : {rel, std::string("ui/no_such_text.json")}) {
        SCOPED_TRACE(asset);
        eng::LogCapture log;
        TextEngine* other = BuildTextEngine(e, nullptr, asset);
        EXPECT_TRUE(log.Contains(fs::path(asset).filename().string()));
        if (asset == rel) {
            EXPECT_TRUE(log.Contains("typing.charSpeed"));
            EXPECT_TRUE(log.Contains("typing.fadeSeconds"));
            EXPECT_TRUE(log.Contains("box.size"));
        }
        EXPECT_FLOAT_EQ(other->charSpeed, 0.05f);
        EXPECT_FLOAT_EQ(other->showHide.duration, 0.1f);
        other->Play("Still");
        int frames = 0;
        while (other->typing() && frames++ < 100) Step();
        EXPECT_EQ(other->textArea->maxVisibleCharacters, 5);
        EXPECT_NE(other->arrow, nullptr);
    }
    fs::remove(file);
}
