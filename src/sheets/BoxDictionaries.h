// The preferences' tables, kept in the ordered dictionary of the authored tables.
#pragma once

#include <string>

#include "frame/SerializableDictionary.h"
#include "sheets/BoxData.h"
#include "sheets/BoxProperty.h"

namespace Lyren {

class BoxDataDictionary : public SerializableDictionary<std::string, Vanta::BoxData> {
  public:
    BoxDataDictionary() = default;
};

class BoxPropertiesDictionary : public SerializableDictionary<std::string, Vanta::PDataType> {
  public:
    BoxPropertiesDictionary() = default;
};

}  // namespace Lyren

// A scene component of the authoring tool's; it does nothing in the game.
#include "engine/Component.h"
class VantaDictionaryEditor : public eng::Component {};
