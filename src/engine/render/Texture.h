// Textures share one image between every sprite cut from it; render targets are textures that
// cameras draw into.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace eng {

// Point keeps pixel art crisp; Trilinear smooths when a picture is shown at another size (we
// sample bilinearly: the game never shows a texture small enough to need mip levels).
enum class FilterMode { Point, Trilinear };

class Texture {
  public:
    Texture() : image_(std::make_shared<Image>()) {}
    explicit Texture(std::shared_ptr<Image> image, FilterMode f = FilterMode::Point)
        : filter(f), image_(image ? std::move(image) : std::make_shared<Image>()) {}
    virtual ~Texture() = default;

    // A new blank texture to paint pixel by pixel.
    static std::shared_ptr<Texture> Create(int width, int height, Rgba fill = Rgba::clear(),
                                           FilterMode f = FilterMode::Point);
    // Null (and a logged error naming the file) when the PNG can't be read.
    static std::shared_ptr<Texture> Load(const std::string& path, FilterMode f = FilterMode::Point);

    FilterMode filter = FilterMode::Point;
    std::string name;

    Image& image() { return *image_; }
    const Image& image() const { return *image_; }
    std::shared_ptr<Image> sharedImage() const { return image_; }
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }

  protected:
    std::shared_ptr<Image> image_;
};

// An off-screen picture of any size that a camera draws into and a quad or sprite can show.
class RenderTarget : public Texture {
  public:
    RenderTarget(int width, int height, FilterMode f = FilterMode::Point)
        : Texture(std::make_shared<Image>(width, height), f) {}
    // New size; the contents are cleared.
    void Resize(int width, int height) { image_->Resize(width, height); }
};

}  // namespace eng
