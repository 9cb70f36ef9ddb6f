#include "archer/DyeHandler.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"

namespace Lyren {

const Dye& DyeHandler::GetDyeFromColour(Colour colour) const {
    switch (colour) {
        case Colour::blue:
            return blue;
        case Colour::green:
            return green;
        case Colour::yellow:
            return yellow;
        case Colour::purple:
            return purple;
        case Colour::white:
            return white;
        case Colour::black:
            return black;
        default:
            return red;
    }
}

void DyeHandler::SetNewColour(Colour dye) {
    current = GetDyeFromColour(dye);
    ApplyColour();
    if (!GameSystem::system) return;
    GameSystem::system->saveData.cloakColour = dye;
    GameSystem::Save();
}

void DyeHandler::TakeOwnMaterial() {
    if (ownMaterial_ || !material) return;
    // The archer sets her saved colour in her own first frame, which may come before this
    // handler's: the shared material is never the one written to.
    material = std::make_shared<eng::Material>(*material);
    ownMaterial_ = true;
    if (auto* r = object->GetComponent<eng::SpriteRenderer>()) r->material = material;
    if (auto* image = object->GetComponent<eng::UIImage>()) image->material = material;
}

void DyeHandler::ApplyColour() {
    TakeOwnMaterial();
    if (!material) return;
    for (size_t i = 0; i < size_t(kShades) && i < current.colours.size(); ++i)
        material->SetColor(eng::Material::PaletteProperty(i), current.colours[i]);
}

void DyeHandler::Wear(eng::MaterialPtr palette) {
    material = std::move(palette);
    ownMaterial_ = false;
    ApplyColour();
}

void DyeHandler::Start() {
    ApplyColour();
}

bool DyeHandler::LoadDyes(const std::string& path) {
    nlohmann::json j;
    if (!eng::ReadJsonAsset(path, j, "cloak dyes")) return false;
    bool ok = true;
    const std::pair<const char*, Dye*> dyes[] = {
        {"red", &red},       {"blue", &blue},   {"green", &green}, {"yellow", &yellow},
        {"purple", &purple}, {"white", &white}, {"black", &black}};
    for (auto [name, dye] : dyes) {
        auto it = j.find(name);
        if (it == j.end() || !it->is_array() || it->size() < size_t(kShades)) {
            eng::LogErrorF("{}: the {} dye needs a list of {} colours", path, name, kShades);
            ok = false;
            continue;
        }
        Dye read{name, {}};
        for (const nlohmann::json& c : *it) {
            eng::Rgba colour;
            if (!c.is_string() || !eng::ParseColour(c.get<std::string>(), colour)) {
                eng::LogErrorF("{}: the {} dye has a colour that can't be read: {}", path, name,
                               c.dump());
                read.colours.clear();
                break;
            }
            read.colours.push_back(colour);
        }
        if (read.colours.empty()) {
            ok = false;
            continue;
        }
        *dye = std::move(read);
    }
    return ok;
}

}  // namespace Lyren
