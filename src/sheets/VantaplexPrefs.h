// The sheet library's preferences: the box types (with their physics layer, rounding and
// material) and the property names the authoring tool offers. One for the whole game, loaded
// from the resource named "Vantaplex Preferences".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheets/BoxDictionaries.h"

namespace Vanta {

class VantaplexPrefs {
  public:
    static constexpr const char* kResourceName = "Vantaplex Preferences";

    Lyren::BoxDataDictionary boxDictionary;
    Lyren::BoxPropertiesDictionary propsDictionary;
    Lyren::BoxPropertiesDictionary framePropsDictionary;
    int cachedZoomSetting = 1;
    bool cachedGridSetting = false;

    // The entry for a box type name; a miss is logged and gives null.
    const BoxData* Get(const std::string& s) const;

    // Parses preferences from JSON text; `name` is used in messages. Null (and a logged error
    // naming the field) when the text is malformed.
    static std::unique_ptr<VantaplexPrefs> Parse(const std::string& text, const std::string& name);
    // The shared instance from assets/sheets/<kResourceName>.json, loaded on first use; null
    // (reported once) when missing or malformed.
    static const VantaplexPrefs* Resource();
    // Replaces the shared instance (tests, tools).
    static void SetResource(std::unique_ptr<VantaplexPrefs> prefs);

  private:
    std::vector<BoxData> boxTypes;  // the authoring tool's working list
};

}  // namespace Vanta
