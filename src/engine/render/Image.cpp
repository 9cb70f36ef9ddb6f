#include "engine/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace eng {

Pixel Pixel::FromRgba(Rgba c) {
    auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Image::Image(int width, int height, Rgba fill) {
    Resize(width, height, fill);
}

void Image::Fill(Rgba c) {
    std::fill(pixels_.begin(), pixels_.end(), Pixel::FromRgba(c));
}

void Image::Resize(int width, int height, Rgba fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * size_t(height_), Pixel::FromRgba(fill));
}

namespace {
bool Adopt(unsigned char* data, int w, int h, const std::string& name, int& width, int& height,
           std::vector<Pixel>& pixels) {
    if (!data) {
        LogErrorF("Couldn't read the image '{}': {}", name, stbi_failure_reason());
        return false;
    }
    width = w;
    height = h;
    pixels.resize(size_t(w) * size_t(h));
    std::memcpy(pixels.data(), data, pixels.size() * sizeof(Pixel));
    stbi_image_free(data);
    return true;
}
}  // namespace

bool Image::LoadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    return Adopt(data, w, h, path, width_, height_, pixels_);
}

bool Image::LoadPngFromMemory(const void* data, size_t size, const std::string& nameForLog) {
    int w = 0, h = 0, n = 0;
    unsigned char* d =
        stbi_load_from_memory(static_cast<const unsigned char*>(data), int(size), &w, &h, &n, 4);
    return Adopt(d, w, h, nameForLog, width_, height_, pixels_);
}

bool Image::SavePng(const std::string& path) const {
    if (empty()) {
        LogErrorF("Couldn't write the image '{}': it has no pixels", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, bytes(), width_ * 4)) {
        LogErrorF("Couldn't write the image '{}'", path);
        return false;
    }
    return true;
}

}  // namespace eng
