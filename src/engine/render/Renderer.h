// The drawing module (Engine::GetModule<Renderer>()): owns the main picture, 180 × 320 unless
// resized. Each frame every enabled camera draws, in order of depth, into its target (or the main
// picture): cleared to its background colour, then the drawables its culling mask lets through,
// sorted by sorting layer, order, then farther z first, then creation. Interface canvases go on
// top of the main picture last. Without a window the main picture is simply saved.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

class Camera;
class Drawable;

class Renderer : public EngineModule {
  public:
    explicit Renderer(Engine& e);
    ~Renderer() override;

    int Order() const override { return 100; }  // after every other module's per-frame work
    void Draw() override;

    Image& mainPicture() { return main_.image(); }
    const Image& mainPicture() const { return main_.image(); }
    // Its filter tells the window how to scale the picture to the screen.
    RenderTarget& mainTarget() { return main_; }
    void Resize(int width, int height) { main_.Resize(width, height); }
    bool SavePng(const std::string& path) const { return mainPicture().SavePng(path); }

    // Sorting layers, back to front. The default: "Background", "Default", "Character",
    // "Foreground", "UI".
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    // Position of `name` in the list; an unknown name is reported once and sorts as "Default".
    int SortingLayerIndex(const std::string& name);

    // The active, enabled camera tagged "MainCamera" (the first such), or null.
    Camera* mainCamera() const;
    // Where nothing is drawn the main picture shows this.
    Rgba emptyColor = Rgba::black();

    // Draws one camera now (what Draw does for each camera); public for tools and tests.
    void RenderCamera(Camera& cam);

  private:
    std::vector<Drawable*> SortedDrawables();
    void RenderCamera(Camera& cam, const std::vector<Drawable*>& sorted);

    RenderTarget main_{180, 320};
    std::vector<std::string> layers_{"Background", "Default", "Character", "Foreground", "UI"};
    std::set<std::string> warnedLayers_;
};

}  // namespace eng
