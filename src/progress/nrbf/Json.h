// A JSON form of the value model for inspecting and hand-editing save and screen files.
//
//   object:  {"class": "Lyren.Block", "library": "...", "struct": true,
//             "members": {"pos": {...}, "kind": {...}}, "types": {"pos": {...}, ...}}
//   array:   {"array": <element type>, "items": [...]}  (+ "shape", "lengths", "lowerBounds")
//   types:   "Int32", "String", "Object", "Int32[]", "String[]", "Object[]",
//            {"system": "<name>"}, {"class": "<name>", "library": "<library>"}
//
// A member or element whose declared type is primitive is a bare JSON value (numbers; booleans;
// Char as a one-character string; Decimal as a string; DateTime as its raw 64 bits; non-finite
// floats as "NaN", "Infinity", "-Infinity"). Elsewhere a primitive carries its type:
// {"Int32": 5}. An object or array reachable more than once is given "id": n where it first
// appears and is written {"ref": n} afterwards.
#pragma once

#include <nlohmann/json.hpp>

#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

using Json = nlohmann::ordered_json;

Json ToJson(const Value& root);
Result<Value> FromJson(const Json& json);

}  // namespace Lyren::Nrbf
