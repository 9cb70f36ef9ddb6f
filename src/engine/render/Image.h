// RGBA8 pixel buffers: sprite sheets, fonts, off-screen pictures and the main picture. Rows are
// kept top first, like every image file and like the window expects them; the picture
// coordinates the cameras and the pointer use (origin bottom left, y up) map to row
// height - 1 - y.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
    static Pixel FromRgba(Rgba c);
    Rgba ToRgba() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

// A rectangle of whole pixels; in an image x runs from the left edge and y from the top edge.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
};

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgba fill = Rgba::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // x from the left, y from the top. Out-of-range reads give a clear pixel; writes are dropped.
    Pixel& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Pixel& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    Pixel Get(int x, int y) const { return Contains(x, y) ? At(x, y) : Pixel{}; }
    void Set(int x, int y, Pixel p) {
        if (Contains(x, y)) At(x, y) = p;
    }
    Rgba GetPixel(int x, int y) const { return Get(x, y).ToRgba(); }
    void SetPixel(int x, int y, Rgba c) { Set(x, y, Pixel::FromRgba(c)); }
    // The same in picture coordinates: y from the bottom.
    Pixel GetPicture(int x, int yUp) const { return Get(x, height_ - 1 - yUp); }

    void Fill(Rgba c);
    void Resize(int width, int height, Rgba fill = Rgba::clear());  // contents are not kept

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels_.data()); }

    // PNG files. Failures are logged with the file name and leave the image as it was.
    bool LoadPng(const std::string& path);
    bool LoadPngFromMemory(const void* data, size_t size, const std::string& nameForLog);
    bool SavePng(const std::string& path) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<Pixel> pixels_;
};

static_assert(sizeof(Pixel) == 4, "pixels are packed RGBA8");

}  // namespace eng
