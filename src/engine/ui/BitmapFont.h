// A pixel font: glyph rectangles cut from one PNG, all of one cell height with a common
// baseline, each with its own advance. Painted in the palette's white so a colour tints it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace eng {

struct Glyph {
    PixelRect rect;   // in the font image; its height is the font's cell height
    int advance = 0;  // pixels to the next glyph's left edge
};

class BitmapFont {
  public:
    // Reads the JSON description and the image it names (next to it). Null, with a logged error
    // naming the file, when either can't be read; bad glyph entries are reported and skipped.
    static std::shared_ptr<BitmapFont> Load(const std::string& jsonPath);

    // The glyph of `c`, the fallback glyph when there is none, or null.
    const Glyph* Find(char32_t c) const;
    bool Has(char32_t c) const { return glyphs.count(c) > 0; }

    std::shared_ptr<Texture> texture;
    int size = 16;       // the nominal size a "<size=N>" tag is measured against
    int lineHeight = 8;  // baseline to baseline at scale 1
    int ascent = 5;      // cell rows above the baseline
    int cellHeight = 7;
    char32_t fallback = U'?';
    // The colour the glyphs are painted in (their first opaque pixel). Labels draw their colour
    // exactly by tinting with colour ÷ ink, so a label in a palette colour shows that colour.
    Rgba ink = Rgba::white();
    std::unordered_map<char32_t, Glyph> glyphs;
};

}  // namespace eng
