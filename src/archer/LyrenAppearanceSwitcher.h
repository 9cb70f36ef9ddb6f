// Shows the scene's archer in one of her two looks: her own (Lyren) or Bram's. A look is the four
// sheets she plays, the material her sprite is drawn with and where her bow rests. A switch only
// changes which sheets she asks for next: a sheet already playing plays on until she asks for
// another.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace Vanta {
class Sheet;
}

namespace Lyren {

class Archer;

class LyrenAppearanceSwitcher : public eng::Component {
  public:
    const Vanta::Sheet* lyrenIdle = nullptr;
    const Vanta::Sheet* lyrenJump = nullptr;
    const Vanta::Sheet* lyrenLand = nullptr;
    const Vanta::Sheet* lyrenPull = nullptr;
    const Vanta::Sheet* bramIdle = nullptr;
    const Vanta::Sheet* bramJump = nullptr;
    const Vanta::Sheet* bramLand = nullptr;
    const Vanta::Sheet* bramPull = nullptr;
    eng::MaterialPtr lyrenMaterial, bramMaterial;
    eng::Vec2 bowOffset;       // where the bow rests in Bram's look
    eng::Vec2 lyrenBowOffset;  // ... and in her own: the bow's tuned rest
    // A key that swaps the two looks, for looking at them by hand; none in the story's scenes.
    std::optional<eng::Key> debugKey;

    // The scene's archer (the scene hub's), or null.
    Archer* lyren() const;
    bool showingBram() const { return showingBram_; }

    void AppearAsLyren();
    void AppearAsBram();

    void Update() override;

  private:
    void Appear(const Vanta::Sheet* idle, const Vanta::Sheet* jump, const Vanta::Sheet* land,
                const Vanta::Sheet* pull, eng::Vec2 bowRest);
    bool showingBram_ = false;
};

}  // namespace Lyren
