#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Palette.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIModule.h"

using namespace eng;

namespace {

bool Names(std::string_view n, Rgba& out) {
    if (n == "white") return out = {1, 1, 1, 1}, true;
    if (n == "red") return out = {1, 0, 0, 1}, true;
    return false;
}

// A label filling a small picture, drawn over black.
struct LabelScene {
    Engine e;
    Renderer& r = e.GetModule<Renderer>();
    TextLabel* label;
    LabelScene(std::string text, int w = 60, int h = 24) {
        SetLogEcho(false);
        r.Resize(w, h);
        Object* canvas = e.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        Object* o = e.CreateObject("label", canvas);
        label = o->AddComponent<TextLabel>(std::move(text));
    }
    void Draw() { e.Frame(0.02f); }
    // Ink pixels of the glyph cell that `g` occupies.
    std::vector<Pixel> Ink(const PlacedGlyph& g) {
        std::vector<Pixel> out;
        const Image& pic = r.mainPicture();
        int top = pic.height();  // upper-left aligned: the block's top is the picture's top
        for (int y = 0; y < g.glyph->rect.height * g.scale; ++y)
            for (int x = 0; x < g.glyph->rect.width * g.scale; ++x) {
                Pixel p = pic.GetPicture(g.x + x, top + g.y + y);
                if (p != Pixel{0, 0, 0, 255}) out.push_back(p);
            }
        return out;
    }
};

Pixel PaletteColour(const char* name) {
    Rgba c;
    EXPECT_TRUE(Palette::Shared().Find(name, c)) << name;
    return Pixel::FromRgba(c);
}

}  // namespace

TEST(TextTags, ColourAndSizeSpansAndWhatCountsAsVisible) {
    struct Case {
        const char* text;
        std::string visible;   // the characters left
        std::string coloured;  // 'r' red, 'w' white, '-' the label's own, per visible character
        std::string sized;     // '2' size 32, '-' the label's own
        int problems;
    };
    const Case cases[] = {
        {"<color=#e8c170>ab</color>!", "ab!", "cc-", "---", 0},
        {"<color=\"white\">hi</color>", "hi", "ww", "--", 0},
        {"<color=red>x</color>y", "xy", "r-", "--", 0},
        {"<size=32>Big</size> s", "Big s", "-----", "222--", 0},
        {"<size=32><color=red>a</size>b</color>c", "abc", "rr-", "2--", 0},
        {"a<b>c</b>", "ac", "--", "--", 0},
        {"<wave>x", "x", "-", "-", 1},
        {"<color=nosuch>x</color>", "x", "-", "-", 1},
        {"<size=big>x</size>y", "xy", "--", "--", 1},
        {"1 < 2", "1 < 2", "-----", "-----", 0},
        {"line\nnext", "line\nnext", "---------", "---------", 0},
        {"</color></size>stray", "stray", "-----", "-----", 0},
    };
    for (const Case& c : cases) {
        RichText rt = ParseRichText(c.text, Names);
        std::string visible, coloured, sized;
        for (const StyledChar& ch : rt.chars) {
            visible += char(ch.ch);
            char k = '-';
            if (ch.hasColour)
                k = ch.colour == Rgba(1, 0, 0, 1) ? 'r' : ch.colour == Rgba(1, 1, 1, 1) ? 'w' : 'c';
            coloured += k;
            sized += ch.size == 32 ? '2' : ch.size == 0 ? '-' : '?';
        }
        EXPECT_EQ(visible, c.visible) << c.text;
        EXPECT_EQ(coloured, c.coloured) << c.text;
        EXPECT_EQ(sized, c.sized) << c.text;
        EXPECT_EQ(int(rt.problems.size()), c.problems) << c.text;
        EXPECT_EQ(CountVisibleCharacters(c.text), int(c.visible.size())) << c.text;
    }
}

TEST(TextLabelDrawing, VisibleLimitCountsCharactersNotTagsAndColoursArePaletteExact) {
    LabelScene s("<color=red>AB</color>CD");
    s.label->maxVisibleCharacters = 3;
    s.Draw();
    const TextBlock& b = s.label->layout();
    EXPECT_EQ(s.label->characterCount(), 4);
    ASSERT_EQ(b.glyphs.size(), 4u);
    std::vector<Pixel> a = s.Ink(b.glyphs[0]), c = s.Ink(b.glyphs[2]), d = s.Ink(b.glyphs[3]);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(c.empty());
    EXPECT_TRUE(d.empty()) << "the fourth visible character is beyond the limit";
    for (Pixel p : a)
        EXPECT_EQ(p, PaletteColour("ember")) << "named red is the palette's ember, exactly";
    for (Pixel p : c)
        EXPECT_EQ(p, PaletteColour("white")) << "an untinted label shows the palette's white";

    s.label->maxVisibleCharacters = 0;
    s.Draw();
    EXPECT_TRUE(s.Ink(b.glyphs[0]).empty());
}

TEST(TextLabelDrawing, SizeTagsScaleWholePixelsOnACommonBaseline) {
    LabelScene s("<size=32>A</size>A");
    s.Draw();
    const TextBlock& b = s.label->layout();
    ASSERT_EQ(b.glyphs.size(), 2u);
    EXPECT_EQ(b.glyphs[0].scale, 2);
    EXPECT_EQ(b.glyphs[1].scale, 1);
    // Both stand on one baseline: the cells' bottoms differ by the scaled descender only.
    EXPECT_EQ(b.glyphs[1].y - b.glyphs[0].y, 2);
    EXPECT_EQ(s.Ink(b.glyphs[0]).size(), 4 * s.Ink(b.glyphs[1]).size())
        << "every pixel doubled both ways";
    EXPECT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(s.label->preferredHeight(), 16);

    s.label->size = 3;  // the label's multiplier applies outside tags only
    const TextBlock& b3 = s.label->layout();
    EXPECT_EQ(b3.glyphs[0].scale, 2);
    EXPECT_EQ(b3.glyphs[1].scale, 3);
}

TEST(TextLabelLayout, WrapsWholeWordsAndAligns) {
    LabelScene s("aa bb cc");
    const TextBlock& one = s.label->layout();
    ASSERT_EQ(one.lines.size(), 1u);
    int upToBb = one.glyphs[4].x + one.glyphs[4].glyph->rect.width;  // end of "aa bb"
    s.label->wrapWidth = upToBb;
    const TextBlock& b = s.label->layout();
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[0].width, upToBb) << "the space before the break isn't counted";
    EXPECT_EQ(b.glyphs[6].line, 1);
    EXPECT_EQ(b.glyphs[6].x, 0) << "'cc' starts the second line";
    EXPECT_EQ(s.label->preferredWidth(), upToBb);
    EXPECT_EQ(s.label->preferredHeight(), 16);

    s.label->wrapWidth = one.glyphs[1].x + one.glyphs[1].glyph->rect.width;  // just "aa"
    EXPECT_EQ(s.label->layout().lines.size(), 3u);
    s.label->wrapWidth = 1;  // a word wider than the box breaks between letters
    const TextBlock& narrow = s.label->layout();
    EXPECT_EQ(narrow.lines.size(), 6u);
    for (const TextLine& l : narrow.lines) EXPECT_GT(l.width, 0) << "no empty lines";

    // Right alignment puts the line's last ink on the rectangle's right edge.
    LabelScene r("I", 20, 10);
    r.label->alignment = {HAlign::Right, VAlign::Upper};
    r.Draw();
    const Image& pic = r.r.mainPicture();
    int rightmost = -1;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (pic.GetPicture(x, y) != Pixel{0, 0, 0, 255}) rightmost = std::max(rightmost, x);
    EXPECT_EQ(rightmost, 19);
}

TEST(PixelFont, CoversPrintableAsciiInThePaletteWhite) {
    SetLogEcho(false);
    LogCapture log;
    auto font = BitmapFont::Load(Paths::Asset("fonts/pixel.json"));
    ASSERT_TRUE(font);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (char32_t c = 32; c < 127; ++c) EXPECT_TRUE(font->Has(c)) << "missing glyph " << char(c);
    EXPECT_EQ(Pixel::FromRgba(font->ink), PaletteColour("white"));
    const Image& img = font->texture->image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Pixel p = img.At(x, y);
            if (p.a != 0) {
                EXPECT_EQ(p, PaletteColour("white")) << "font pixel " << x << "," << y;
            }
        }
    // Capitals are five pixels tall and stand on the baseline.
    EXPECT_EQ(font->ascent, 5);
    const Glyph* e = font->Find(U'E');
    int top = -1, bottom = -1;
    for (int y = 0; y < e->rect.height; ++y)
        for (int x = 0; x < e->rect.width; ++x)
            if (img.At(e->rect.x + x, e->rect.y + y).a) {
                if (top < 0) top = y;
                bottom = y;
            }
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 4);
    EXPECT_EQ(font->Find(U'\u00e9'), font->Find(U'?')) << "unknown characters fall back";
}

TEST(PixelFont, DamagedDescriptionsAreReported) {
    SetLogEcho(false);
    auto dir = std::filesystem::path(testing::TempDir()) / "lyren_font";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(Paths::Asset("fonts/pixel.png"), dir / "pixel.png",
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        const char* json;
        bool loads;
        const char* logged;
    };
    const Case cases[] = {
        {"{not json", false, "f.json"},
        {R"({"image": "missing.png", "glyphs": []})", false, "missing.png"},
        {R"({"image": "pixel.png", "glyphs": [{"char": "A", "x": 500, "y": 0, "w": 3},
                                              {"char": "B", "x": 0, "y": 0, "w": 3}]})",
         true, "bad glyph"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "f.json") << c.json;
        LogCapture log;
        auto f = BitmapFont::Load((dir / "f.json").string());
        EXPECT_EQ(f != nullptr, c.loads) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json;
        if (f) {
            EXPECT_TRUE(f->Has(U'B') && !f->Has(U'A')) << "the bad glyph alone is skipped";
        }
    }
}
