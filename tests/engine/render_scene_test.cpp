#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Palette.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"

using namespace eng;

namespace {

Rgba P(const char* name) {
    Rgba c;
    EXPECT_TRUE(Palette::Shared().Find(name, c)) << name;
    return c;
}

// A 16 × 16 ground block: grass on top when open above, darker soil below.
std::shared_ptr<Texture> GroundSheet() {
    auto t = Texture::Create(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            bool grassy = x < 16;
            Rgba c = (x + y) % 5 == 0 ? P("bark") : P("wood");
            if (grassy && y < 3) c = y == 2 ? P("fern") : P("leaf");
            t->image().SetPixel(x, y, c);
        }
    return t;
}

std::shared_ptr<Texture> Figure() {
    const char* rows[] = {"..ss..", "..ss..", ".cccc.", "cccccc", ".cccc.", ".w..w.", ".w..w."};
    auto t = Texture::Create(6, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 6; ++x) {
            char k = rows[y][x];
            if (k != '.')
                t->image().SetPixel(x, y, P(k == 's' ? "skin" : k == 'c' ? "ember" : "ink"));
        }
    return t;
}

}  // namespace

TEST(HeadlessPicture, ASceneDrawsAndSavesWithoutAWindow) {
    SetLogEcho(false);
    LogCapture log;
    Engine e;
    Renderer& r = e.GetModule<Renderer>();
    Object* camObj = e.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->localPosition = {0, 0, -10};
    camObj->AddComponent<Camera>()->backgroundColor = P("sky");

    // Ground: a rule tile with a grassy top edge over the bottom rows of the view.
    auto sheet = GroundSheet();
    RuleTile ground;
    ground.defaultSprite = Sprite::Create(sheet, {16, 0, 16, 16});
    RuleTile::Rule top;
    top.SetPattern({"?.?", "?+?", "???"});
    top.sprite = Sprite::Create(sheet, {0, 0, 16, 16});
    ground.rules.push_back(top);
    Object* mapObj = e.CreateObject("map");
    mapObj->localPosition = {-0.96f, -1.6f, 0};
    auto* map = mapObj->AddComponent<Tilemap>();
    mapObj->AddComponent<TilemapRenderer>()->sortingLayer = "Background";
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < (x < 4 ? 5 : 3); ++y) map->SetTile({x, y}, &ground);

    Object* archer = e.CreateObject("archer");
    archer->localPosition = {0.1f, -1.6f + 0.48f, 0};
    archer->localScale = {2, 2, 1};
    archer->AddComponent<SpriteRenderer>(Sprite::FromTexture(Figure(), {0.5f, 0}))->sortingLayer =
        "Character";

    // Interface: a framed panel at the top with a title, a line of text and a row of buttons.
    Object* canvas = e.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    auto frameTex = Texture::Create(5, 5, P("night"));
    for (int i = 0; i < 5; ++i)
        for (Vec2i p : {Vec2i{i, 0}, Vec2i{i, 4}, Vec2i{0, i}, Vec2i{4, i}})
            frameTex->image().SetPixel(p.x, p.y, P("cloud"));
    auto frame = Sprite::FromTexture(frameTex);
    frame->border = {2, 2, 2, 2};
    Object* panel = e.CreateObject("panel", canvas);
    panel->AddComponent<RectTransform>()->Place({0.5f, 1}, {170, 74}, {0, -5});
    auto* img = panel->AddComponent<UIImage>(frame);
    img->type = UIImage::Type::Sliced;

    Object* title = e.CreateObject("title", panel);
    title->AddComponent<RectTransform>()->Place({0.5f, 1}, {160, 18}, {0, -4});
    auto* t = title->AddComponent<TextLabel>("<size=32>Lyren</size>");
    t->alignment = {HAlign::Center, VAlign::Upper};

    Object* body = e.CreateObject("body", panel);
    auto* bodyRt = body->AddComponent<RectTransform>();
    bodyRt->Place({0, 1}, {160, 40}, {5, -22});
    auto* text = body->AddComponent<TextLabel>(
        "Climb the tower, free the <color=gold>deer</color> and\nmind the "
        "<color=red>eagles</color>! "
        "0123456789 ?!.,:;'\"()-+=/ THE QUICK BROWN FOX jumps over the lazy dog.");
    text->wrapWidth = 160;

    Object* row = e.CreateObject("buttons", canvas);
    row->AddComponent<RectTransform>()->Place({0.5f, 0}, {170, 20}, {0, 6});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 4;
    layout->childAlignment = {HAlign::Center, VAlign::Middle};
    for (const char* caption : {"Play", "Shop", "Quit"}) {
        Object* b = e.CreateObject(caption, row);
        b->AddComponent<RectTransform>()->sizeDelta = {40, 16};
        b->AddComponent<UIImage>(frame)->type = UIImage::Type::Sliced;
        b->AddComponent<Button>();
        Object* label = e.CreateObject("label", b);
        label->AddComponent<RectTransform>()->Stretch();
        auto* l = label->AddComponent<TextLabel>(caption);
        l->alignment = {HAlign::Center, VAlign::Middle};
    }

    e.Frame(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);

    auto dir = std::filesystem::path(testing::TempDir()) / "lyren_headless";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "out.png").string();
    ASSERT_TRUE(r.SavePng(path));
    Image back;
    ASSERT_TRUE(back.LoadPng(path));
    ASSERT_EQ(back.width(), 180);
    ASSERT_EQ(back.height(), 320);
    const Image& pic = r.mainPicture();
    EXPECT_TRUE(std::equal(back.bytes(), back.bytes() + 180 * 320 * 4, pic.bytes()));

    EXPECT_EQ(pic.GetPicture(90, 160), Pixel::FromRgba(P("sky")));
    EXPECT_EQ(pic.GetPicture(0, 0), Pixel::FromRgba(P("wood"))) << "the ground's lower left block";
    EXPECT_EQ(pic.GetPicture(5, 320 - 6), Pixel::FromRgba(P("cloud")))
        << "the top left of the panel's frame";
    EXPECT_EQ(pic.GetPicture(6, 320 - 7), Pixel::FromRgba(P("night")))
        << "sliced: the frame stays one pixel";
    int gold = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 180; ++x) gold += pic.GetPicture(x, y) == Pixel::FromRgba(P("gold"));
    EXPECT_GT(gold, 10) << "the tagged word is drawn in gold";
}
