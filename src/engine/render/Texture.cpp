#include "engine/render/Texture.h"

namespace eng {

std::shared_ptr<Texture> Texture::Create(int width, int height, Rgba fill, FilterMode f) {
    return std::make_shared<Texture>(std::make_shared<Image>(width, height, fill), f);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, FilterMode f) {
    auto img = std::make_shared<Image>();
    if (!img->LoadPng(path)) return nullptr;
    auto t = std::make_shared<Texture>(std::move(img), f);
    t->name = path;
    return t;
}

}  // namespace eng
