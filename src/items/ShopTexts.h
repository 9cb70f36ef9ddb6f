// The merchant's words in the shop, read from the "texts" section of the shop's layout
// (assets/ui/shop.json). The colour tags around item names are the game's own (TTags).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Lyren {

struct ShopTexts {
    // A ware's confirmation: buyBefore + the item's name + buyAfter.
    std::string buyBefore, buyAfter;
    // The story's confirmation: storyBefore, then storyAfter in the item colour.
    std::string storyBefore, storyAfter;
    std::string soldOut, cantAfford, thanks, storyEnd, storyFailedToLoad, storyFailedToPlay;
    // The story's button shows this instead of a price.
    std::string watchAd;

    // A text the section doesn't give is logged by the file's name and stays empty.
    static ShopTexts FromJson(const nlohmann::json& section, const std::string& file);
};

}  // namespace Lyren
