// Draws the archer's four sheets side by side, headless, and keeps the picture for looking at:
// columns idle, flight, landing, aiming; each row one frame later than the row above; the last
// row in a blue dye; the bow, arrow head, string and markers and the effects below.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"

using namespace Vanta;

TEST(ArcherPicture, TheFourSheetsDrawSideBySide) {
    eng::SetLogEcho(false);
    eng::Engine e;
    eng::Object* camObj = e.CreateObject("Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->backgroundColor = {0x5a / 255.f, 0x5a / 255.f, 0x86 / 255.f, 1};  // "slate"
    camObj->SetPosition({0, 0, -10});

    const char* columns[] = {"archer/idle", "archer/flight", "archer/landing", "archer/aiming"};
    auto material = eng::Material::Load(eng::Paths::Asset("sheets/archer/lyren_material.json"));
    ASSERT_TRUE(material);
    auto blue = std::make_shared<eng::Material>(*material);
    const char* dye[] = {"#1c3350", "#1c3350", "#2c5f85", "#4f95b8", "#94d2de"};
    for (int i = 0; i < 5; ++i) {
        eng::Rgba c;
        ASSERT_TRUE(eng::Rgba::FromHex(dye[i], c));
        blue->SetColor(eng::Material::PaletteProperty(size_t(i)), c);
    }
    const int rows = 6;
    for (int col = 0; col < 4; ++col) {
        const Sheet* s = Sheets::Get(columns[col]);
        ASSERT_TRUE(s) << columns[col];
        for (int row = 0; row < rows; ++row) {
            eng::Object* o = e.CreateObject("Archer");
            o->SetPosition({-0.675f + 0.45f * float(col), 1.25f - 0.3f * float(row), 0});
            auto* r = o->AddComponent<eng::SpriteRenderer>();
            r->material = row == rows - 1 ? blue : material;
            auto* a = o->AddComponent<BoxAnimator>();
            // Rows step through the frames; the sheets the game drives by hand are sought.
            int n = s->FrameCount();
            a->Play(s, 0, true, true);
            a->SeekToFrame(row * n / rows);
        }
    }
    const char* parts[] = {
        "archer/bow",          "archer/arrowhead",      "archer/string",      "archer/guide_down",
        "archer/guide_drag",   "effects/jump_dust",     "effects/step_dust",  "effects/skid_dust",
        "effects/guard_flash", "effects/diamond_flare", "effects/wind_flare", "effects/discharge"};
    for (int i = 0; i < 12; ++i) {
        const Sheet* s = Sheets::Get(parts[i]);
        ASSERT_TRUE(s) << parts[i];
        eng::Object* o = e.CreateObject(parts[i]);
        o->SetPosition({-0.7f + 0.28f * float(i % 6), -0.8f - 0.3f * float(i / 6), 0});
        o->AddComponent<eng::SpriteRenderer>();
        auto* a = o->AddComponent<BoxAnimator>();
        a->Play(s, 0, true, true);
        a->SeekToFrame(s->FrameCount() / 2);
    }
    e.Frame(0.02f);
    auto& renderer = e.GetModule<eng::Renderer>();
    const eng::Image& pic = renderer.mainPicture();
    // Every archer cell holds drawn pixels of the cloak's base colour (ember), or of the dye.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < rows; ++row) {
            int cx = 90 + int((-0.675f + 0.45f * float(col)) * 100),
                footY = 160 - int((1.25f - 0.3f * float(row)) * 100);
            int cloak = 0;
            for (int y = footY - 24; y < footY; ++y)
                for (int x = cx - 10; x < cx + 10; ++x) {
                    eng::Pixel p = pic.Get(x, y);
                    bool ember = p.r == 0xc9 && p.g == 0x48 && p.b == 0x2f;
                    bool sea = p.r == 0x2c && p.g == 0x5f && p.b == 0x85;
                    cloak += ember || sea;
                }
            EXPECT_GT(cloak, 10) << columns[col] << " row " << row;
        }
    ASSERT_TRUE(renderer.SavePng("archer_sheets.png"));
}
