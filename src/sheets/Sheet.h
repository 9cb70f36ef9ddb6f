// A sheet: the frames of one animation, the properties of each frame and the hitbox groups.
// Loaded from assets and shared read-only: many animators may play one sheet at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/BoxGeometry.h"
#include "sheets/BoxProperty.h"
#include "sheets/Hitbox.h"

namespace eng {
class Sprite;
}

namespace Vanta {

class Sheet {
  public:
    static constexpr const char* kFormatVersion = "1.0";

    std::string name;  // the asset's name, for messages
    // Frame i shows sprite i; `frames[i]` holds the measures of sprite i that the hitboxes need.
    std::vector<std::shared_ptr<const eng::Sprite>> spriteList;
    std::vector<SpriteMetrics> frames;
    std::vector<Properties> propertiesList;  // entry i belongs to frame i
    std::vector<Group> groups;               // a group's position is its group index

    int FrameCount() const { return int(frames.size()); }
    const eng::Sprite* SpriteAt(int i) const {
        return size_t(i) < spriteList.size() ? spriteList[size_t(i)].get() : nullptr;
    }

    const std::string& GetVersion() const { return version; }
    // Only the authoring tool stamps a version; any other caller changes nothing.
    void SetVersion(std::string_view callerType, std::string v) {
        if (callerType == "VantaplexEditor") version = std::move(v);
    }

    // How the engine prints an object: its name, then its type in parentheses.
    std::string ToString() const { return name + " (Vanta.Sheet)"; }

  private:
    friend class SheetLoader;
    std::string version = kFormatVersion;
};

}  // namespace Vanta
