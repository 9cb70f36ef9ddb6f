// The interface module (Engine::GetModule<UIModule>()): hit-tests the pointer against the
// canvases' raycast targets, top-most first, and delivers the interface pointer events. A press
// on any raycast target is taken, so colliders under it never see it. Events go to the hit
// element and up its parents: press, release and click stop at the nearest button (whose
// object is then the click target); drags go all the way up to the canvas, so a strip of buttons
// can be dragged by any of them. A drag starts once the pointer has moved `dragThreshold`
// pixels; from then on the press over a button is released and won't click.
// Also keeps the default pixel font and the named text colours.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/BitmapFont.h"

namespace eng {

class Renderer;

class UIModule : public EngineModule {
  public:
    explicit UIModule(Engine& e);

    int Order() const override { return -100; }  // before the physics picks a collider
    bool PointerDown(const PointerData& d) override;
    void PointerDrag(const PointerData& d) override;
    void PointerUp(const PointerData& d) override;
    void Draw() override;  // hover and button tints, before the renderer draws
    void ObjectDestroyed(Object* o) override;

    float dragThreshold = 3;  // picture pixels

    // The element hit at `picturePx` (top-most raycast target), or null.
    Object* RaycastAt(Vec2 picturePx) const;
    bool IsPointerOverUI(Vec2 picturePx) const { return RaycastAt(picturePx) != nullptr; }
    // A button's object is pressed while the press that began on it is held over it.
    bool IsPressed(const Object* o) const;
    bool IsHovered(const Object* o) const;
    bool dragging() const { return dragging_; }

    // assets/fonts/pixel.json, read on first use.
    std::shared_ptr<BitmapFont> defaultFont();
    void SetDefaultFont(std::shared_ptr<BitmapFont> f) {
        font_ = std::move(f);
        fontTried_ = true;
    }
    // Names of assets/ui/text_colours.json, then the palette's names.
    bool FindColour(std::string_view name, Rgba& out);

  private:
    using Handler = void (Component::*)(const PointerData&);
    Vec2 PictureSize() const;
    std::vector<Object*> ChainAt(Vec2 picturePx) const;
    static void Deliver(const std::vector<Object*>& chain, Handler h, const PointerData& d);
    void LoadColourNames();

    Renderer* renderer_;
    std::vector<Object*> pressChain_, dragChain_, hoverChain_;
    Object* clickTarget_ = nullptr;
    bool pressing_ = false, dragging_ = false, clickEligible_ = false;
    Vec2 pressPos_;

    std::shared_ptr<BitmapFont> font_;
    bool fontTried_ = false;
    std::map<std::string, Rgba, std::less<>> colourNames_;
    bool coloursLoaded_ = false;
};

}  // namespace eng
