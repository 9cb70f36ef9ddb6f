// libFuzzer target for the stored settings file, read as the game reads it at start. Any file
// gives possible values for every setting the game reads, every whole number the file holds is
// read as itself or not at all, and storing the settings again keeps every value.
#include <climits>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "engine/Paths.h"
#include "engine/Settings.h"
#include "frame/Display.h"
#include "sound/Volumes.h"

using namespace Lyren;
using namespace LyrenFuzz;

namespace {

const char* const kKeys[] = {"fps",         "displaySetting", "musicVolume",
                             "soundVolume", "musicMuted",     "soundMuted"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        eng::Paths::SetDataDirOverride(TempDir());
        return eng::Settings::FilePath();
    }();
    WriteFile(path, data, size);
    eng::Settings::Reload();

    const nlohmann::json file =
        nlohmann::json::parse(Text(data, size), nullptr, /*allow_exceptions=*/false);
    if (file.is_object())
        for (const auto& [key, value] : file.items()) {
            if (!value.is_number_integer()) continue;
            const bool fits =
                value.is_number_unsigned()
                    ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                    : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
            if (!fits && eng::Settings::HasKey(key)) Broken("a number too large read as another");
            if (fits && value.get<int64_t>() != eng::Settings::GetInt(key, 0))
                Broken("a stored number read as another");
        }

    const int fps = Volumes::FrameRate();
    if (fps != 30 && fps != 60) Broken("an impossible frame rate");
    const int display = int(ResolutionManager::setting());
    if (display < 0 || display > 3) Broken("an impossible display setting");
    for (int v : {Volumes::Music(), Volumes::Sound()})
        if (v < 0 || v > Volumes::kSteps) Broken("an impossible volume");
    (void)Volumes::MusicMuted();
    (void)Volumes::SoundMuted();

    std::map<std::string, int> before;
    for (const char* k : kKeys)
        if (eng::Settings::HasKey(k)) before[k] = eng::Settings::GetInt(k);
    eng::Settings::Save();
    eng::Settings::Reload();
    for (const char* k : kKeys) {
        auto it = before.find(k);
        if (eng::Settings::HasKey(k) != (it != before.end()))
            Broken("storing the settings adds or drops one");
        if (it != before.end() && eng::Settings::GetInt(k) != it->second)
            Broken("storing the settings changes a value");
    }
    return 0;
}
