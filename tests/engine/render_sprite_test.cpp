#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

constexpr Pixel kBg{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// A texture drawn as rows of characters, top row first.
std::shared_ptr<Texture> Picture(const std::vector<std::string>& rows,
                                 const std::map<char, Pixel>& ink) {
    auto t = Texture::Create(int(rows[0].size()), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (auto it = ink.find(rows[y][x]); it != ink.end())
                t->image().At(int(x), int(y)) = it->second;
    return t;
}

// An 8 × 8 picture seen by a camera at the origin: world (0, 0) is the corner of pixel (4, 4).
struct SmallScene {
    Engine e;
    Renderer& r = e.GetModule<Renderer>();
    RenderTarget target{8, 8};
    Camera* cam;
    SmallScene() {
        SetLogEcho(false);
        Object* o = e.CreateObject("cam");
        o->localPosition = {0, 0, -10};
        cam = o->AddComponent<Camera>();
        cam->orthographicSize = 0.04f;
        cam->targetTexture = &target;
    }
    SpriteRenderer* Add(SpritePtr s, std::string layer = "Default", int order = 0, float z = 0) {
        Object* o = e.CreateObject("sprite");
        o->localPosition = {0, 0, z};
        auto* sr = o->AddComponent<SpriteRenderer>(std::move(s));
        sr->sortingLayer = std::move(layer);
        sr->sortingOrder = order;
        return sr;
    }
    Pixel At(int x, int y) { return target.image().GetPicture(x, y); }
    void Draw() { r.RenderCamera(*cam); }
};

SpritePtr Solid(Pixel p) {
    return Sprite::FromTexture(Picture({"##"}, {{'#', p}}), {0, 0});
}

}  // namespace

TEST(RenderSorting, LayerThenOrderThenNearerZThenLaterCreation) {
    struct Side {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* what;
        Side red, blue;  // red is created first
        Pixel top;
    };
    const Case cases[] = {
        {"a later layer wins over a higher order", {"Foreground", 0, 0}, {"Default", 10, 0}, kRed},
        {"a higher order wins in one layer", {"Default", 2, 0}, {"Default", 1, 0}, kRed},
        {"the nearer z wins at equal order", {"Default", 0, 0}, {"Default", 0, 1}, kRed},
        {"the later one wins when all else is equal", {"Default", 0, 0}, {"Default", 0, 0}, kBlue},
        {"an unknown layer sorts as Default", {"NoSuchLayer", 0, 0}, {"Default", -1, 0}, kRed},
    };
    for (const Case& c : cases) {
        SmallScene s;
        s.Add(Solid(kRed), c.red.layer, c.red.order, c.red.z);
        s.Add(Solid(kBlue), c.blue.layer, c.blue.order, c.blue.z);
        LogCapture log;
        s.Draw();
        EXPECT_EQ(s.At(4, 4), c.top) << c.what;
        if (std::string(c.red.layer) == "NoSuchLayer") {
            EXPECT_EQ(log.Count("NoSuchLayer"), 1);
            s.Draw();
            EXPECT_EQ(log.Count("NoSuchLayer"), 1) << "reported once";
        }
    }
    // The layer list is the renderer's to configure.
    SmallScene s;
    s.r.SetSortingLayers({"Foreground", "Default"});
    s.Add(Solid(kRed), "Foreground");
    s.Add(Solid(kBlue), "Default");
    s.Draw();
    EXPECT_EQ(s.At(4, 4), kBlue);
}

TEST(RenderSprite, FlipsRotationsAndScalesOfATwoPixelSprite) {
    struct Case {
        const char* what;
        bool flipX, flipY;
        float rotation;
        Vec3 scale;
        std::vector<std::pair<Vec2i, Pixel>> want;  // every other pixel stays background
    };
    const std::vector<Case> cases = {
        {"plain", false, false, 0, {1, 1, 1}, {{{3, 4}, kRed}, {{4, 4}, kBlue}}},
        {"flipX mirrors about the pivot",
         true,
         false,
         0,
         {1, 1, 1},
         {{{3, 4}, kBlue}, {{4, 4}, kRed}}},
        {"flipY of one row", false, true, 0, {1, 1, 1}, {{{3, 4}, kRed}, {{4, 4}, kBlue}}},
        {"negative scale mirrors like flipX",
         false,
         false,
         0,
         {-1, 1, 1},
         {{{3, 4}, kBlue}, {{4, 4}, kRed}}},
        {"90 degrees turns the right end up",
         false,
         false,
         90,
         {1, 1, 1},
         {{{4, 3}, kRed}, {{4, 4}, kBlue}}},
        {"180 degrees", false, false, 180, {1, 1, 1}, {{{4, 4}, kRed}, {{3, 4}, kBlue}}},
        {"-90 degrees turns the right end down",
         false,
         false,
         -90,
         {1, 1, 1},
         {{{4, 4}, kRed}, {{4, 3}, kBlue}}},
        {"flip, then turn", true, false, 90, {1, 1, 1}, {{{4, 4}, kRed}, {{4, 3}, kBlue}}},
        {"scale 2 doubles every pixel",
         false,
         false,
         0,
         {2, 2, 1},
         {{{2, 3}, kRed},
          {{3, 3}, kRed},
          {{2, 4}, kRed},
          {{3, 4}, kRed},
          {{4, 3}, kBlue},
          {{5, 3}, kBlue},
          {{4, 4}, kBlue},
          {{5, 4}, kBlue}}},
    };
    auto sprite = Sprite::FromTexture(Picture({"rb"}, {{'r', kRed}, {'b', kBlue}}), {0.5f, 0.5f});
    for (const Case& c : cases) {
        SmallScene s;
        s.cam->backgroundColor = Rgba::black();
        SpriteRenderer* sr = s.Add(sprite);
        sr->flipX = c.flipX;
        sr->flipY = c.flipY;
        sr->object->localRotation = c.rotation;
        sr->object->localScale = c.scale;
        s.Draw();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                Pixel want = kBg;
                for (auto& [p, colour] : c.want)
                    if (p.x == x && p.y == y) want = colour;
                EXPECT_EQ(s.At(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(RenderSprite, AnyAngleSamplesTheNearestTexel) {
    SmallScene s;
    s.cam->orthographicSize = 0.1f;  // 20 × 20 target
    s.target.Resize(20, 20);
    SpriteRenderer* sr = s.Add(Sprite::FromTexture(
        Picture({"rrrrbbbb", "rrrrbbbb"}, {{'r', kRed}, {'b', kBlue}}), {0.5f, 0.5f}));
    sr->object->localRotation = 45;
    s.Draw();
    int reds = 0, blues = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Pixel p = s.At(x, y);
            if (p == kBg) continue;
            // Drawn pixels lie on the diagonal through the centre; red below-left, blue
            // above-right.
            EXPECT_LE(std::abs((x - 10) - (y - 10)), 2) << x << "," << y;
            if (p == kRed) {
                EXPECT_LT(x + y, 21);
                ++reds;
            }
            if (p == kBlue) {
                EXPECT_GT(x + y, 18);
                ++blues;
            }
        }
    EXPECT_GE(reds, 4);
    EXPECT_GE(blues, 4);
}

TEST(RenderColour, PaletteMaterialSwapsKeyedColoursAndTintFades) {
    constexpr Pixel key0{140, 47, 47, 255}, key0Half{140, 47, 47, 128}, key1{0, 255, 0, 255},
        other{9, 9, 9, 255};
    auto tex = Texture::Create(4, 1);
    tex->image().At(0, 0) = key0;
    tex->image().At(1, 0) = key1;
    tex->image().At(2, 0) = other;
    tex->image().At(3, 0) = key0Half;
    auto m =
        Material::FromJson(nlohmann::json::parse(R"({"kind": "palette", "keys": ["rust", "#00ff00"],
                                                          "colors": {"_c0": "#0000ff"}})"),
                           "test");
    ASSERT_TRUE(m);
    SmallScene s;
    s.cam->backgroundColor = Rgba::black();
    SpriteRenderer* sr = s.Add(Sprite::FromTexture(tex, {0, 0}));
    sr->material = m;
    s.Draw();
    EXPECT_EQ(s.At(4, 4), kBlue) << "rust (key 0) becomes _c0";
    EXPECT_EQ(s.At(5, 4), key1) << "key 1 has no _c1: unchanged";
    EXPECT_EQ(s.At(6, 4), other);
    EXPECT_EQ(s.At(7, 4), (Pixel{0, 0, 128, 255})) << "a swapped colour keeps the pixel's alpha";

    m->SetColor("_c1", Rgba(1, 1, 1));
    sr->color = {1, 1, 1, 0.5f};
    s.Draw();
    EXPECT_EQ(s.At(5, 4), (Pixel{128, 128, 128, 255})) << "swapped, then faded by the colour";
    EXPECT_EQ(s.At(6, 4), (Pixel{5, 5, 5, 255}));
}

TEST(RenderCamera, CullingMaskDepthOrderAndAQuadShowingAnotherCamerasPicture) {
    SetLogEcho(false);
    Engine e;
    Renderer& r = e.GetModule<Renderer>();
    r.Resize(8, 8);
    RenderTarget offscreen(8, 8);

    // The game camera draws into the off-screen picture; it is created second but has the
    // lower depth, so its picture is ready when the display camera shows it.
    Object* display = e.CreateObject("display");
    display->localPosition = {10, 0, -10};
    auto* dc = display->AddComponent<Camera>();
    dc->orthographicSize = 0.04f;
    Object* game = e.CreateObject("game");
    game->localPosition = {0, 0, -10};
    auto* gc = game->AddComponent<Camera>();
    gc->orthographicSize = 0.04f;
    gc->depth = -1;
    gc->targetTexture = &offscreen;
    gc->cullingMask = ~(1u << 3);

    Object* red = e.CreateObject("red");
    red->AddComponent<SpriteRenderer>(Sprite::FromTexture(Picture({"#"}, {{'#', kRed}}), {0, 0}));
    Object* hidden = e.CreateObject("hidden");
    hidden->layer = 3;
    hidden->localPosition = {-0.01f, 0, 0};
    hidden->AddComponent<SpriteRenderer>(
        Sprite::FromTexture(Picture({"#"}, {{'#', kBlue}}), {0, 0}));

    Object* quad = e.CreateObject("quad");
    quad->localPosition = {10, 0, 0};
    quad->localScale = {0.08f, 0.08f, 1};
    quad->AddComponent<QuadRenderer>()->texture =
        std::shared_ptr<Texture>(&offscreen, [](Texture*) {});

    e.Frame(0.02f);
    EXPECT_EQ(offscreen.image().GetPicture(4, 4), kRed);
    EXPECT_EQ(offscreen.image().GetPicture(3, 4), kBg) << "layer 3 is culled";
    EXPECT_EQ(r.mainPicture().GetPicture(4, 4), kRed) << "the quad shows the off-screen picture";
    EXPECT_EQ(r.mainPicture().GetPicture(3, 4), kBg);
    EXPECT_EQ(gc->pixelWidth, 8);
}

TEST(RenderCamera, PointerPixelsMapThroughTheMainCamera) {
    Engine e;
    e.GetModule<Renderer>();
    EXPECT_EQ(e.screenToWorld({100, 100}), (Vec2{1, 1})) << "no camera: plain pixels to units";
    Object* o = e.CreateObject("cam");
    o->tag = "MainCamera";
    o->localPosition = {1, 2, -10};
    o->AddComponent<Camera>();
    Vec2 centre = e.screenToWorld({90, 160}), corner = e.screenToWorld({0, 0});
    EXPECT_NEAR(centre.x, 1, 1e-5);
    EXPECT_NEAR(centre.y, 2, 1e-5);
    EXPECT_NEAR(corner.x, 0.1f, 1e-5);
    EXPECT_NEAR(corner.y, 0.4f, 1e-5);
}

TEST(RenderImage, PngRoundTripAndUnreadableFilesAreReported) {
    SetLogEcho(false);
    auto dir = std::filesystem::path(testing::TempDir()) / "lyren_render_image";
    std::filesystem::create_directories(dir);
    Image img(3, 2, Rgba::clear());
    img.At(0, 0) = kRed;
    img.At(2, 1) = {1, 2, 3, 4};
    ASSERT_TRUE(img.SavePng((dir / "a.png").string()));
    Image back;
    ASSERT_TRUE(back.LoadPng((dir / "a.png").string()));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.At(0, 0), kRed);
    EXPECT_EQ(back.At(2, 1), (Pixel{1, 2, 3, 4}));

    std::ofstream((dir / "bad.png").string()) << "not a png";
    for (std::string name : {"missing.png", "bad.png"}) {
        LogCapture log;
        Image keep(1, 1, Rgba::white());
        EXPECT_FALSE(keep.LoadPng((dir / name).string()));
        EXPECT_TRUE(log.Contains(name));
        EXPECT_EQ(keep.width(), 1) << "a failed load leaves the image as it was";
        EXPECT_EQ(Texture::Load((dir / name).string()), nullptr);
    }
}

TEST(RenderFilter, TrilinearBlendsNeighbouringTexelsWherePointKeepsThemHard) {
    for (FilterMode f : {FilterMode::Point, FilterMode::Trilinear}) {
        SmallScene s;
        s.cam->backgroundColor = Rgba::black();
        auto tex = Picture({"kw"}, {{'k', kBg}, {'w', Pixel{255, 255, 255, 255}}});
        tex->filter = f;
        Object* q = s.e.CreateObject("quad");
        q->localScale = {0.04f, 0.01f, 1};  // 2 texels over 4 pixels, one row
        q->localPosition = {0, 0.005f, 0};
        q->AddComponent<QuadRenderer>()->texture = tex;
        s.Draw();
        std::vector<int> row;
        for (int x = 2; x < 6; ++x) row.push_back(s.At(x, 4).r);
        if (f == FilterMode::Point)
            EXPECT_EQ(row, (std::vector<int>{0, 0, 255, 255}));
        else
            EXPECT_EQ(row, (std::vector<int>{0, 64, 191, 255}));
    }
}
