/*
 * Paints a screen's ground blocks into a small texture, one pixel per block, and reads pixels back
 * by block position. Writing and reading flip the rows with the same formula, so the two must
 * change together.
 */
#include "world/ScreenThumb.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIImage.h"

namespace Lyren {

void ScreenThumb::DisplayScreen(const std::string& path, const Screen* s) {
    screenPath = path;
    if (damagedMark) damagedMark->SetActive(!s);
    if (!s) {
        screen.reset();
        return;
    }
    screen = *s;
    texture =
        eng::Texture::Create(Screen::w, Screen::h, eng::Rgba::white(), eng::FilterMode::Point);
    // Missing blocks leave their pixels white and surplus ones are ignored.
    const int n = std::min(int(s->blocks.size()), Screen::w * Screen::h);
    if (int(s->blocks.size()) != Screen::w * Screen::h)
        eng::LogWarningF("{}: the screen holds {} blocks, not {}", path, s->blocks.size(),
                         Screen::w * Screen::h);
    // The slot number alone gives the place: slot 23 is column 3, row 2, painted at pixel (3, 15).
    for (int i = 0; i < n; ++i) {
        if (s->blocks[size_t(i)].kind != Block::Kind::filled) continue;
        // The picture's rows run from the top; the screen's from the bottom.
        texture->image().SetPixel(i % Screen::w, Screen::h - 1 - i / Screen::w, eng::Rgba::black());
    }
    if (renderer) renderer->sprite = eng::Sprite::FromTexture(texture);
}

// Positions outside the screen also give clear, before the flip can turn them into a bad row.
eng::Rgba ScreenThumb::PixelAt(int x, int y) const {
    if (!texture || x < 0 || x >= Screen::w || y < 0 || y >= Screen::h) return eng::Rgba::clear();
    return texture->image().GetPixel(x, Screen::h - 1 - y);
}

}  // namespace Lyren
