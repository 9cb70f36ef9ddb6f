#include "tweens/ParallaxWipe.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/anim/AnimProperties.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/render/Painter.h"
#include "engine/ui/UITree.h"
#include "tweens/SceneSwitcher.h"

namespace Lyren {

namespace {

// Repeats `s` across [x0, x1) with its bottom row at `y`; the painter clips what leaves the
// picture.
void TileRow(eng::Painter& p, const eng::Sprite& s, int x0, int x1, int y, eng::Rgba tint) {
    const eng::Image& img = s.texture->image();
    for (int x = x0; x < x1; x += s.rect.width)
        p.DrawImage(img, s.rect, eng::Matrix2x3::Translate({float(x), float(y)}), tint,
                    s.texture->filter);
}

bool Usable(const eng::SpritePtr& s) {
    return s && s->valid() && s->rect.width > 0;
}

}  // namespace

void WipeLayer::RegisterTravelProperty() {
    eng::AnimProperties::Register(kTravelProperty, [](eng::Object& o) -> eng::FloatSetter {
        if (auto* layer = o.GetComponent<WipeLayer>())
            return [layer](float v) { layer->travel = v; };
        return {};
    });
}

WipeLayer::Span WipeLayer::BodySpan(int height) const {
    // The body is a whole number of tiles so the pattern meets the bottom strip the same way on
    // any picture; it starts at the picture's top and may run past its bottom.
    int tile = Usable(fill) ? fill->rect.height : 0;
    int body = tile > 0 ? (height + tile - 1) / tile * tile : height;
    int topStrip = Usable(top) ? top->rect.height : 0;
    int bottomStrip = Usable(bottom) ? bottom->rect.height : 0;
    float t = std::isfinite(travel) ? travel : -1.f;
    float reach = t < 0 ? float(height + topStrip) : float(body + bottomStrip);
    int shift = int(std::lround(t * reach));
    Span s;
    s.top = height + shift;
    s.bottom = s.top - body;
    return s;
}

void WipeLayer::Paint(eng::Painter& painter, const eng::UINode& node) {
    eng::Rgba tint = DrawColour(node);
    if (tint.a <= 0) return;
    eng::Rect2 pic = node.pictureRect();
    int x0 = int(std::lround(pic.x)), y0 = int(std::lround(pic.y));
    int width = int(std::lround(pic.width)), height = int(std::lround(pic.height));
    if (width <= 0 || height <= 0) return;
    Span s = BodySpan(height);
    int bodyBottom = y0 + s.bottom, bodyTop = y0 + s.top;
    int topStrip = Usable(top) ? top->rect.height : 0;
    int bottomStrip = Usable(bottom) ? bottom->rect.height : 0;
    // Parked off the picture: nothing to draw.
    if (bodyTop + topStrip <= y0 || bodyBottom - bottomStrip >= y0 + height) return;

    int x1 = x0 + width;
    if (Usable(fill)) {
        const int tile = fill->rect.height;
        for (int y = bodyTop - tile; y + tile > bodyBottom; y -= tile) {
            if (y >= y0 + height || y + tile <= y0) continue;
            TileRow(painter, *fill, x0, x1, y, tint);
        }
    } else {
        painter.Fill(
            {float(width), 0, 0, float(bodyTop - bodyBottom), float(x0), float(bodyBottom)}, tint);
    }
    if (topStrip > 0) TileRow(painter, *top, x0, x1, bodyTop, tint);
    if (bottomStrip > 0) TileRow(painter, *bottom, x0, x1, bodyBottom - bottomStrip, tint);
}

void ParallaxWipe::FinishedIn() {
    if (switcher) switcher->RaiseFinishedIn();
}

void ParallaxWipe::FinishedOut() {
    if (switcher) switcher->RaiseFinishedOut();
}

void ParallaxWipe::PlaySound(const std::string& clip) {
    // Through the switcher to whoever plays its sounds (the hub routes them to its sources).
    if (!switcher) return;
    if (eng::ClipPtr c = engine().GetModule<eng::AudioLibrary>().Get(clip))
        switcher->soundRequested.Invoke(c);
}

bool ParallaxWipe::OnMessage(std::string_view method, const std::any& arg) {
    if (method == "FinishedIn") {
        FinishedIn();
    } else if (method == "FinishedOut") {
        FinishedOut();
    } else if (method == "PlaySound") {
        if (const auto* name = std::any_cast<std::string>(&arg)) PlaySound(*name);
    } else {
        return false;
    }
    return true;
}

}  // namespace Lyren
