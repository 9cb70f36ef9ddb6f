/*
 * Copies the merchant's lines out of a JSON section, one key for each field. An absent or mistyped
 * key costs only its own line, and reading goes on with the next.
 */
#include "items/ShopTexts.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace Lyren {

ShopTexts ShopTexts::FromJson(const nlohmann::json& section, const std::string& file) {
    ShopTexts t;
    auto read = [&](const char* key, std::string& out) {
        // A section that isn't an object is not searched at all, so each of the eleven keys is
        // then logged.
        auto it = section.is_object() ? section.find(key) : section.end();
        if (section.is_object() && it != section.end() && it->is_string())
            out = it->get<std::string>();
        else
            eng::LogErrorF("{}: texts.{} should be a text; the merchant says nothing there", file,
                           key);
    };
    read("buyBefore", t.buyBefore);
    read("buyAfter", t.buyAfter);
    read("storyBefore", t.storyBefore);
    read("storyAfter", t.storyAfter);
    read("soldOut", t.soldOut);
    read("cantAfford", t.cantAfford);
    read("thanks", t.thanks);
    read("storyEnd", t.storyEnd);
    read("storyFailedToLoad", t.storyFailedToLoad);
    read("storyFailedToPlay", t.storyFailedToPlay);
    read("watchAd", t.watchAd);
    return t;
}

}  // namespace Lyren
