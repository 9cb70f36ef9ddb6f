#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Painter.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITree.h"

namespace eng {

namespace {
// The tint that turns the font's ink into `c` (as near as the ink allows).
Rgba Unink(Rgba c, Rgba ink) {
    auto k = [](float v, float i) { return i > 0 ? std::min(1.f, v / i) : v; };
    return {k(c.r, ink.r), k(c.g, ink.g), k(c.b, ink.b), c.a};
}
}  // namespace

const BitmapFont* TextLabel::ResolveFont() {
    if (font) return font.get();
    return engine().GetModule<UIModule>().defaultFont().get();
}

const TextBlock& TextLabel::layout() {
    const BitmapFont* f = ResolveFont();
    if (laidOut_ && lastText_ == text && lastSize_ == size && lastWrap_ == wrapWidth &&
        lastFont_ == f)
        return block_;
    laidOut_ = true;
    lastText_ = text;
    lastSize_ = size;
    lastWrap_ = wrapWidth;
    lastFont_ = f;
    UIModule& ui = engine().GetModule<UIModule>();
    RichText rt =
        ParseRichText(text, [&ui](std::string_view n, Rgba& c) { return ui.FindColour(n, c); });
    for (const std::string& p : rt.problems) LogWarningF("Text of '{}': {}", object->name, p);
    if (f) {
        block_ = LayoutText(rt, *f, size, wrapWidth);
    } else {
        block_ = {};
        block_.characterCount = int(rt.chars.size());
    }
    return block_;
}

int TextLabel::characterCount() {
    return layout().characterCount;
}
int TextLabel::preferredWidth() {
    return layout().width;
}
int TextLabel::preferredHeight() {
    return layout().height;
}

void TextLabel::Paint(Painter& painter, const UINode& node) {
    const TextBlock& b = layout();
    const BitmapFont* f = lastFont_;
    if (!f || !f->texture || b.glyphs.empty()) return;
    Rgba base = DrawColour(node);
    if (base.a <= 0) return;
    const Rect2& r = node.rect;
    float top = r.yMax() - (r.height - b.height) * alignment.vFactor();
    Matrix2x3 toPicture = node.pictureFromLocal();
    const Image& img = f->texture->image();
    for (const PlacedGlyph& g : b.glyphs) {
        if (g.index >= maxVisibleCharacters) continue;
        if (g.glyph->rect.width <= 0) continue;
        float left = r.xMin() + (r.width - b.lines[size_t(g.line)].width) * alignment.hFactor();
        Matrix2x3 m = toPicture * Matrix2x3::Translate({left + g.x, top + g.y}) *
                      Matrix2x3::Scale({float(g.scale), float(g.scale)});
        Vec2 corner = m.Apply({0, 0});
        m.tx += std::floor(corner.x + 0.5f) - corner.x;
        m.ty += std::floor(corner.y + 0.5f) - corner.y;
        Rgba c = base;
        if (g.hasColour)
            c = {g.colour.r * stateTint.r, g.colour.g * stateTint.g, g.colour.b * stateTint.b,
                 g.colour.a * base.a};
        painter.DrawImage(img, g.glyph->rect, m, Unink(c, f->ink), FilterMode::Point);
    }
}

}  // namespace eng
