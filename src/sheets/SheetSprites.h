// Cutting a sheet's image into its frame sprites.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "sheets/Sheet.h"

namespace Vanta {

// Loads the PNG at `imagePath` and gives `sheet` one sprite per rectangle (pixels, y down).
// False, with the fault logged, when the image can't be read or a rectangle leaves it.
bool AttachSprites(Sheet& sheet, const std::string& imagePath,
                   const std::vector<eng::Rect2>& rects);

}  // namespace Vanta
