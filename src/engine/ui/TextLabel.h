// An interface text in the pixel font, with inline colour and size tags (see RichText.h), a
// whole-pixel size multiplier, alignment in the element's rectangle, word wrapping at
// `wrapWidth` pixels and a limit on how many visible characters are drawn (tags never count;
// spaces and line breaks do), which is how dialogue types itself out. Labels don't catch the
// pointer unless asked, so texts over the play field never steal a press. The colour is the
// colour drawn: white shows the font's own white, a palette colour shows exactly that colour.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Alignment.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class TextLabel : public Graphic {
  public:
    TextLabel() { raycastTarget = false; }
    explicit TextLabel(std::string t) : TextLabel() { text = std::move(t); }

    std::string text;
    int size = 1;
    Alignment alignment{HAlign::Left, VAlign::Upper};
    int wrapWidth = 0;  // pixels; 0 keeps each line whole
    int maxVisibleCharacters = 99999;
    std::shared_ptr<BitmapFont> font;  // null: the interface's default pixel font

    // Visible characters of `text`.
    int characterCount();
    int preferredWidth();
    int preferredHeight();
    const TextBlock& layout();

    void Paint(Painter& painter, const UINode& node) override;

  private:
    const BitmapFont* ResolveFont();

    TextBlock block_;
    bool laidOut_ = false;
    std::string lastText_;
    int lastSize_ = 0, lastWrap_ = 0;
    const BitmapFont* lastFont_ = nullptr;
};

}  // namespace eng
