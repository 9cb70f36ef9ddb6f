#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace eng {

int GlyphScale(const BitmapFont& font, int size, int baseScale) {
    if (size <= 0) return std::max(1, baseScale);
    return std::max(1, (size + font.size / 2) / font.size);
}

namespace {

struct Builder {
    const BitmapFont& font;
    int baseScale;
    TextBlock block;
    size_t lineStart = 0;  // first glyph of the line being built
    int x = 0;
    int lastSpace = -1;  // glyph index of the last space on this line

    int Inked(size_t from, size_t to) const {
        int w = 0;
        for (size_t k = from; k < to; ++k) {
            const PlacedGlyph& g = block.glyphs[k];
            if (g.glyph->rect.width > 0) w = std::max(w, g.x + g.glyph->rect.width * g.scale);
        }
        return w;
    }

    void EndLine(size_t end) {
        int maxScale = 0;
        for (size_t k = lineStart; k < end; ++k)
            maxScale = std::max(maxScale, block.glyphs[k].scale);
        if (maxScale == 0) maxScale = std::max(1, baseScale);
        TextLine line{Inked(lineStart, end), maxScale * font.lineHeight};
        int top = block.height;
        int baseline = -(top + maxScale * font.ascent);
        for (size_t k = lineStart; k < end; ++k) {
            PlacedGlyph& g = block.glyphs[k];
            g.y = baseline - g.scale * (font.cellHeight - font.ascent);
            g.line = int(block.lines.size());
        }
        block.lines.push_back(line);
        block.width = std::max(block.width, line.width);
        block.height += line.height;
        lineStart = end;
        lastSpace = -1;
        x = 0;
    }
};

}  // namespace

TextBlock LayoutText(const RichText& text, const BitmapFont& font, int baseScale, int wrapWidth) {
    Builder b{font, baseScale, {}};
    b.block.characterCount = int(text.chars.size());
    for (size_t i = 0; i < text.chars.size(); ++i) {
        const StyledChar& c = text.chars[i];
        if (c.ch == U'\n') {
            b.EndLine(b.block.glyphs.size());
            continue;
        }
        if (c.ch == U'\r') continue;
        const Glyph* g = font.Find(c.ch);
        if (!g) continue;
        int s = GlyphScale(font, c.size, baseScale);
        bool space = c.ch == U' ';
        if (wrapWidth > 0 && !space && b.x + g->rect.width * s > wrapWidth &&
            b.block.glyphs.size() > b.lineStart) {
            if (b.lastSpace >= 0) {
                // The word moves down whole; the space it followed ends the line unseen.
                size_t wordStart = size_t(b.lastSpace) + 1;
                int shift = wordStart < b.block.glyphs.size() ? b.block.glyphs[wordStart].x : b.x;
                std::vector<PlacedGlyph> word(b.block.glyphs.begin() + long(wordStart),
                                              b.block.glyphs.end());
                int end = b.x;
                b.block.glyphs.resize(wordStart);
                b.EndLine(wordStart);
                for (PlacedGlyph& w : word) {
                    w.x -= shift;
                    b.block.glyphs.push_back(w);
                }
                b.x = end - shift;
            } else {
                b.EndLine(b.block.glyphs.size());
            }
        }
        if (space) b.lastSpace = int(b.block.glyphs.size());
        b.block.glyphs.push_back({g, b.x, 0, s, int(i), 0, c.hasColour, c.colour});
        b.x += g->advance * s;
    }
    b.EndLine(b.block.glyphs.size());
    return b.block;
}

}  // namespace eng
