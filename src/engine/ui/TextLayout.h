// Lines and glyph positions of a parsed text in a pixel font: whole-pixel scales per character,
// words wrapped at a width, lines sharing a baseline. Positions are pixels with the origin at the
// block's top left and y up (so glyphs sit at negative y); x is from the start of each line, so
// the label can align every line on its own.
#pragma once

#include <vector>

#include "engine/ui/BitmapFont.h"
#include "engine/ui/RichText.h"

namespace eng {

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    int x = 0, y = 0;  // the glyph cell's bottom left
    int scale = 1;
    int index = 0;  // position among the visible characters
    int line = 0;
    bool hasColour = false;
    Rgba colour;
};

struct TextLine {
    int width = 0;  // inked width, trailing spaces left out
    int height = 0;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    int width = 0, height = 0;
    int characterCount = 0;
};

// `baseScale` for characters outside size tags; `wrapWidth` 0 never wraps.
TextBlock LayoutText(const RichText& text, const BitmapFont& font, int baseScale, int wrapWidth);

// The whole-pixel scale of a character of nominal `size` (0: `baseScale`).
int GlyphScale(const BitmapFont& font, int size, int baseScale);

}  // namespace eng
