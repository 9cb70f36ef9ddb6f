// The clip table's entries in the ordered dictionary of the authored tables. Clips are shared
// and loaded by name, so an entry is keyed by its clip's name.
#pragma once

#include <string>

#include "frame/SerializableDictionary.h"
#include "sound/ClipMeta.h"

namespace Lyren {

class AudioClipMetaDictionary : public SerializableDictionary<std::string, ClipMeta> {
  public:
    AudioClipMetaDictionary() = default;
};

}  // namespace Lyren
