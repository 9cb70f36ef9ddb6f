#include "engine/Settings.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace eng {
namespace {
bool gLoaded = false;
}

std::map<std::string, int>& Settings::Values() {
    static std::map<std::string, int> v;
    return v;
}

std::map<std::string, int>& Settings::RunValues() {
    static std::map<std::string, int> v;
    return v;
}

std::string Settings::FilePath() {
    return Paths::DataDir() + "/settings.json";
}

void Settings::Reload() {
    gLoaded = false;
    Values().clear();
    EnsureLoaded();
}

void Settings::EnsureLoaded() {
    if (gLoaded) return;
    gLoaded = true;
    std::string text;
    if (!Paths::ReadFile(FilePath(), text)) return;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer()) {
                LogWarningF("Settings file {}: '{}' is not an integer, ignored", FilePath(), k);
                continue;
            }
            // A number past what a setting holds would otherwise wrap round to another value.
            const bool fits =
                v.is_number_unsigned()
                    ? v.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                    : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
            if (fits)
                Values()[k] = v.get<int>();
            else
                LogWarningF("Settings file {}: '{}' = {} is out of range, ignored", FilePath(), k,
                            v.dump());
        }
    } catch (const std::exception& e) {
        LogErrorF("Settings file {} is damaged ({}); using defaults", FilePath(), e.what());
    }
}

int Settings::GetInt(const std::string& key, int def) {
    if (auto run = RunValues().find(key); run != RunValues().end()) return run->second;
    EnsureLoaded();
    auto it = Values().find(key);
    return it == Values().end() ? def : it->second;
}
int Settings::GetValidInt(const std::string& key, int def, bool (*valid)(int)) {
    if (!HasKey(key)) return def;
    const int v = GetInt(key, def);
    if (!valid || valid(v)) return v;
    static std::set<std::pair<std::string, int>> reported;
    if (reported.insert({key, v}).second)
        LogWarningF("Settings file {}: '{}' = {} is not a possible value; using {}", FilePath(),
                    key, v, def);
    return def;
}

void Settings::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    Values()[key] = value;
}
void Settings::SetIntForRun(const std::string& key, int value) {
    RunValues()[key] = value;
}
void Settings::ClearIntsForRun() {
    RunValues().clear();
}
bool Settings::HasKey(const std::string& key) {
    EnsureLoaded();
    return Values().count(key) > 0 || RunValues().count(key) > 0;
}
void Settings::DeleteKey(const std::string& key) {
    EnsureLoaded();
    Values().erase(key);
}
void Settings::DeleteAll() {
    EnsureLoaded();
    Values().clear();
}

void Settings::Save() {
    EnsureLoaded();
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : Values()) j[k] = v;
    std::string path = FilePath(), tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        if (!f) {
            LogErrorF("Couldn't write the settings file {}", tmp);
            return;
        }
        f << j.dump(2) << "\n";
        if (!f.good()) {
            LogErrorF("Couldn't write the settings file {}", tmp);
            return;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0)
        LogErrorF("Couldn't replace the settings file {}", path);
}

}  // namespace eng
