// Stands in for the cloak's dye handler until it exists: it keeps the chosen colour in the saved
// progress and writes the save file, which is what the archer's start relies on. It paints
// nothing, so the cloak shows its painted colours.
#pragma once

#include "engine/Component.h"
#include "progress/records/CloakColour.h"

namespace Lyren {

class CloakStandIn : public eng::Component {
  public:
    CloakColour colour = CloakColour::red;
    void SetNewColour(CloakColour c);
};

}  // namespace Lyren
