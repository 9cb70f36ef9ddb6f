// Sound clips by name from the assets: assets/sounds/<name>.wav or .json, then
// assets/music/<name>.wav or .json. Each clip is loaded (or rendered) once and shared.
// assets/sounds/clips.json is the game's clip table, not a sound.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioLibrary : public EngineModule {
  public:
    explicit AudioLibrary(Engine& e) : EngineModule(e) {}

    // The clip, or null (logged once per name) when no file has that name or it is damaged.
    ClipPtr Get(const std::string& name);
    // Every name the sound and music folders offer, sorted.
    static std::vector<std::string> AvailableNames();
    // A clip from a file path: by extension, ".wav" or ".json".
    static ClipPtr LoadFile(const std::string& path, const std::string& name);

    // Tests and tools may put clips in by hand.
    void Add(ClipPtr clip);

  private:
    std::map<std::string, ClipPtr> clips_;  // null: looked for and not found
};

}  // namespace eng
