// Box and frame properties in the sheet library's JSON:
// {"name": "boxTag", "type": "String", "value": "Dust"}; a Vector2 value is [x, y].
#pragma once

#include <string>
#include <vector>

#include "sheets/BoxProperty.h"
#include "sheets/JsonFields.h"

namespace Vanta::json {

PDataType ParseDataType(const Json& j, const std::string& path);  // a name or 0 … 4
BoxProperty ParseProperty(const Json& j, const std::string& path);
std::vector<BoxProperty> ParseProperties(const Json& j, const std::string& path);

}  // namespace Vanta::json
