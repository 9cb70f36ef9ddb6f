// One screen of each environment written by a screen writer and drawn headless, side by side in
// terrain_screens.png (Autumn, Forest, Tundra, Desert, Marsh), for looking at the ground tiles,
// margins, grass and ivy; and the picture each ground cell picks beside the margins.
#include <gtest/gtest.h>

#include "GroundPictures.h"
#include "archer/Wind.h"
#include "engine/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "writer_scene.h"

using namespace Lyren;

namespace {
// Ledges, a box with a hole, climbing markers beside ground, and two windows in the left wall.
const std::vector<std::string> kShowcase = {
    "..........", "..........", ".....#####", "..........", "##........", "#s........",
    "#s....##..", "..........", "...####...", "...#..#...", "...####...", "..........",
    "w.........", "w.......s#", "........s#", ".##......#", ".##....###", "..........",
};
constexpr int kGap = 4;
const eng::Rgba kSky{0x3d / 255.f, 0x35 / 255.f, 0x60 / 255.f, 1};  // "dusk"
}  // namespace

TEST(ScreenWriterPicture, OneScreenOfEachEnvironment) {
    const int w = 180, h = 320, n = Environment::kindCount;
    eng::Image sheet(n * w + (n - 1) * kGap, h, eng::Rgba::white());
    for (int k = 0; k < n; ++k) {
        WriterScene s(false, Environment::kind(k));
        eng::Object* camObject = s.e.CreateObject("Camera");
        camObject->tag = "MainCamera";
        camObject->SetPosition({0, 0, -10});
        camObject->AddComponent<eng::Camera>()->backgroundColor = kSky;
        s.writer->wind = s.e.CreateObject("Wind")->AddComponent<Wind>();
        // The active screen's block (0, 0) where a resumed game puts it: the view's lower left,
        // one block in.
        s.map->object->SetPosition(ScreenWriter::mapOffset);
        s.SetScreens(1, kShowcase);
        s.Load(0);
        s.Run(s.writer->framesToLoad + 30);  // and let the grass sway a little
        ASSERT_TRUE(s.writer->finished);
        const eng::Image& pic = s.e.GetModule<eng::Renderer>().mainPicture();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sheet.At(k * (w + kGap) + x, y) = pic.At(x, y);

        std::string name(Environment::KindName(Environment::kind(k)));
        eng::Pixel sky = eng::Pixel::FromRgba(kSky);
        // The left margin is ground, except beside the two windows (rows 4 and 5).
        EXPECT_NE(pic.GetPicture(4, 160 - 144 + 16 * 8 + 8), sky) << name << ": left margin";
        EXPECT_EQ(pic.GetPicture(4, 160 - 144 + 16 * 4 + 8), sky) << name << ": opening";
        EXPECT_EQ(pic.GetPicture(4, 160 - 144 + 16 * 5 + 8), sky) << name << ": opening";
        // Inside the box's hole (4..5, 8) and on a ground block of the box.
        EXPECT_EQ(pic.GetPicture(10 + 16 * 4 + 8, 16 + 16 * 8 + 8), sky) << name << ": air";
        EXPECT_NE(pic.GetPicture(10 + 16 * 3 + 8, 16 + 16 * 8 + 8), sky) << name << ": ground";
        // Grass stands on the bottom ledge (1..2, 2): pixels above its top edge.
        int grass = 0;
        for (int x = 10 + 16; x < 10 + 48; ++x)
            for (int y = 16 + 48; y < 16 + 48 + 5; ++y) grass += pic.GetPicture(x, y) != sky;
        EXPECT_GT(grass, 10) << name << ": grass";
    }
    ASSERT_TRUE(sheet.SavePng("terrain_screens.png"));
}

// Ground in a screen's left column and bottom row joins the margin wall around it: a block in
// the left column shows ground beside it, not a lone block, and every cell shows the picture its
// neighbours give. The left column lies on the left edge of a storage block of the map, and the
// bottom row of screen 0 (row 12 of screen 1) on the bottom edge of one.
TEST(ScreenWriterPicture, GroundOnTheScreensEdgesJoinsTheMarginWall) {
    std::vector<std::string> rows(13, "..........");
    rows.front() = "#....#....";  // row 12: in the left column, and a lone block
    rows[3] = "#....#....";       // row 9 likewise
    rows.back() = "#...##....";   // row 0
    for (int index : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "screen " << index);
        WriterScene s;
        s.Write(2, index, rows);
        ASSERT_TRUE(s.writer->finished);
        for (int y : {12, 9}) {
            ASSERT_EQ(s.TileAt(0, y), s.writer->ruleTile());
            EXPECT_NE(s.map->GetSprite(s.Cell(0, y)), s.map->GetSprite(s.Cell(5, y)))
                << "row " << y << ": the left column joins the wall";
            EXPECT_EQ(s.map->GetSprite(s.Cell(0, y)), PictureFromNeighbours(*s.map, s.Cell(0, y)))
                << "row " << y;
        }
        EXPECT_EQ(CellsShowingTheWrongPicture(*s.map), 0);
    }
}
