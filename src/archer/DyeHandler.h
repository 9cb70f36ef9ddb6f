// Recolours the sprite or interface image on its own object with one of the seven cloak dyes,
// through a private copy of its palette material. The archer carries one on the object that draws
// her, cloak and all; the chosen colour is kept in the saved progress.
#pragma once

#include <string>

#include "archer/Dye.h"
#include "engine/Component.h"
#include "engine/render/Material.h"
#include "progress/records/CloakColour.h"

namespace Lyren {

class DyeHandler : public eng::Component {
  public:
    using Colour = CloakColour;

    Dye red, blue, green, yellow, purple, white, black;
    Dye current;  // the dye shown
    // The palette material; replaced by a private copy before the first frame, so that each
    // handler colours only its own object.
    eng::MaterialPtr material;

    static constexpr int kShades = 5;

    // Any number outside blue..black gives red.
    const Dye& GetDyeFromColour(Colour colour) const;
    // Shows the dye, stores its number (as given) as the saved cloak colour and saves at once.
    void SetNewColour(Colour dye);
    // The material's "_c0".."_c4" become the current dye's first five colours.
    void ApplyColour();
    // From now on draws its object with a private copy of `palette`, in the current dye (the
    // archer's own look coming back after another).
    void Wear(eng::MaterialPtr palette);

    // Reads the seven dyes from assets/<path>:
    //   {"red": [colour x 5], "blue": [...], ... "black": [...]}
    // colours as palette names or "#hex". A missing file, or a dye that can't be read or has fewer
    // than five colours, is logged with the file name; the dyes read so far are kept.
    bool LoadDyes(const std::string& path = "archer/dyes.json");

    void Start() override;

  private:
    void TakeOwnMaterial();
    bool ownMaterial_ = false;
};

}  // namespace Lyren
