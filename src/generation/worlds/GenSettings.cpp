/*
 * Reads the tower generator's settings over their defaults, one key at a time, so a bad value
 * costs only its own setting. A missing key keeps its default silently, while a value of the wrong
 * type or range is logged as well.
 */
#include "generation/worlds/GenSettings.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"

namespace Lyren {

GenSettings GenSettings::Load(const std::string& path) {
    GenSettings s;
    nlohmann::json j;
    if (!eng::ReadJsonAsset(path, j, "world generator settings")) return s;
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number())
            out = j[key].get<float>();
        else
            eng::LogErrorF("{}: {}: expected a number", path, key);
    };
    // For carveSteps, where the least is 1, a 0 is logged and leaves 60 in place. So does 60.0,
    // which the JSON library holds as a float.
    auto whole = [&](const char* key, int& out, int least) {
        if (!j.contains(key)) return;
        if (j[key].is_number_integer() && j[key].get<int>() >= least)
            out = j[key].get<int>();
        else
            eng::LogErrorF("{}: {}: expected a whole number of at least {}", path, key, least);
    };
    if (j.contains("startBlock")) {
        const nlohmann::json& b = j["startBlock"];
        // The type tests come first because get<int> throws on a string. Column 9 is refused since
        // chains keep out of the last column.
        if (b.is_array() && b.size() == 2 && b[0].is_number_integer() && b[1].is_number_integer() &&
            b[0].get<int>() >= 0 && b[0].get<int>() < 9 && b[1].get<int>() >= 0 &&
            b[1].get<int>() < 18)
            s.startBlock = {b[0].get<int>(), b[1].get<int>()};
        else
            eng::LogErrorF("{}: startBlock: expected [column 0-8, row 0-17]", path);
    }
    whole("leftwardBelowColumn", s.leftwardBelowColumn, 0);
    number("highestApex", s.highestApex);
    number("gentlestLanding", s.gentlestLanding);
    number("whisker", s.whisker);
    whole("carveSteps", s.carveSteps, 1);
    whole("jumpsPerScreen", s.jumpsPerScreen, 1);
    whole("launchRedraws", s.launchRedraws, 0);
    whole("checkedScreens", s.checkedScreens, 1);
    whole("carveAttempts", s.carveAttempts, 1);
    whole("stepsBack", s.stepsBack, 0);
    if (s.gentlestLanding >= 0) {
        eng::LogErrorF("{}: gentlestLanding must be below 0", path);
        s.gentlestLanding = GenSettings{}.gentlestLanding;
    }
    return s;
}

}  // namespace Lyren
