// The scene wipe's picture: bands of pixel art that slide across the whole picture one after
// another (the parallax), and the component on the animated object whose operations the wipe
// clips call at their last frame.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Lyren {

class SceneSwitcher;

// One band, drawn on the wipe's canvas over everything: a body as tall as the picture, tiled
// with `fill`, with the `top` strip standing on it and the `bottom` strip hanging under it.
// Without a fill tile the body is plain `color`.
class WipeLayer : public eng::Graphic {
  public:
    // The clips' property ("wipe.travel") that moves a band.
    static constexpr const char* kTravelProperty = "wipe.travel";

    // A band spans the whole canvas even where it draws nothing; it must never take a press.
    WipeLayer() { raycastTarget = false; }

    eng::SpritePtr top, fill, bottom;
    // Where the band is, whatever the picture's size: -1 just below the picture (its top strip
    // included), 0 covering it exactly, 1 just above it (its bottom strip included).
    float travel = -1;

    // Lets clips drive `travel` by kTravelProperty; call before a clip is bound to a band.
    static void RegisterTravelProperty();

    // The body's bottom and top rows in picture pixels for a picture `height` pixels tall whose
    // bottom row is 0.
    struct Span {
        int bottom = 0, top = 0;
    };
    Span BodySpan(int height) const;

    void Paint(eng::Painter& painter, const eng::UINode& node) override;
};

// On the wipe's animated object: the clips end with "FinishedIn" or "FinishedOut", and may call
// "PlaySound" with a clip name for their whoosh.
class ParallaxWipe : public eng::Component {
  public:
    SceneSwitcher* switcher = nullptr;

    void FinishedIn();
    void FinishedOut();
    void PlaySound(const std::string& clip);

    bool OnMessage(std::string_view method, const std::any& arg) override;
};

}  // namespace Lyren
