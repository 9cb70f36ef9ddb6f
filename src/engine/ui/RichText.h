// The inline tags of interface texts: "<color=#rrggbb>" (also #rgb and with alpha),
// "<color=name>" or "<color="name">" with a named colour, "</color>", "<size=N>" (N measured
// against the font's nominal size) and "</size>". Tags nest. Every span from "<" to the next
// ">" is a tag and never a visible character, whether it is understood or not, so the count here
// is the count the typing in dialogue boxes runs through; a "<" with no ">" after it is text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace eng {

struct StyledChar {
    char32_t ch = 0;
    int size = 0;  // nominal size from a tag; 0 = the label's own
    bool hasColour = false;
    Rgba colour;
};

struct RichText {
    std::vector<StyledChar> chars;      // the visible characters, spaces and line breaks included
    std::vector<std::string> problems;  // tags that were not understood
};

using ColourLookup = std::function<bool(std::string_view name, Rgba& out)>;

RichText ParseRichText(std::string_view text, const ColourLookup& names = {});
// Characters outside tags (code points).
int CountVisibleCharacters(std::string_view text);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace eng
