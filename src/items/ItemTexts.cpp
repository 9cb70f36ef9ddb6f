/*
 * Reads the item texts from JSON, each key by itself, so one wrong entry is logged and stays empty
 * while the others still load. An unreadable file gives all four empty.
 */
#include "items/ItemTexts.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"

namespace Lyren {

ItemTexts ItemTexts::Load(const std::string& assetPath) {
    ItemTexts t;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(assetPath, j, "item texts")) return t;
    auto read = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string())
            out = it->get<std::string>();
        else
            eng::LogErrorF("{}: '{}' should be a text", assetPath, key);
    };
    read("unusableText", t.unusableText);
    read("useButton", t.useButton);
    read("gotHeader", t.gotHeader);
    read("gotHeaderEnd", t.gotHeaderEnd);
    return t;
}

const ItemTexts& ItemTexts::Get() {
    // Loaded once; a later change to the file isn't seen until the next run.
    static const ItemTexts texts = Load("ui/items.json");
    return texts;
}

}  // namespace Lyren
