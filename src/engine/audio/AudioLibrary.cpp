#include "engine/audio/AudioLibrary.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/WavReader.h"

namespace eng {
namespace {
const char* const kFolders[] = {"sounds", "music"};
// The game's clip table lives beside the sounds and is no sound itself.
const char* const kTableName = "clips";

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Names are plain file stems; anything that could climb out of the folders isn't one.
bool IsPlainName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
           n != "." && n != "..";
}
}  // namespace

ClipPtr AudioLibrary::LoadFile(const std::string& path, const std::string& name) {
    if (EndsWith(path, ".wav")) return LoadWav(path, name);
    if (EndsWith(path, ".json")) return LoadSoundFile(path, name);
    LogErrorF("Sound file '{}' has an unknown kind ({})", name, path);
    return nullptr;
}

ClipPtr AudioLibrary::Get(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    ClipPtr clip;
    bool found = false;
    if (IsPlainName(name) && name != kTableName) {
        for (const char* folder : kFolders) {
            for (const char* ext : {".wav", ".json"}) {
                std::string path = Paths::Asset(std::string(folder) + "/" + name + ext);
                if (!Paths::Exists(path)) continue;
                found = true;
                clip = LoadFile(path, name);
                break;
            }
            if (found) break;
        }
    }
    if (!found) LogErrorF("Sound clip '{}' not found in assets/sounds or assets/music", name);
    clips_[name] = clip;
    return clip;
}

std::vector<std::string> AudioLibrary::AvailableNames() {
    std::vector<std::string> out;
    for (const char* folder : kFolders)
        for (const char* pattern : {"*.wav", "*.json"})
            for (const std::string& file : Paths::List(Paths::Asset(folder), pattern)) {
                std::string stem = file.substr(file.find_last_of('/') + 1);
                stem = stem.substr(0, stem.find_last_of('.'));
                if (stem != kTableName) out.push_back(stem);
            }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void AudioLibrary::Add(ClipPtr clip) {
    if (clip) clips_[clip->name] = std::move(clip);
}

}  // namespace eng
