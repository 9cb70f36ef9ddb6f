// A strip of entries that steps from one to the next with the arrow keys or a tap and rests with
// the chosen entry in the middle. It moves on the real clock's frames, so it works while an open
// menu holds game time.
#pragma once

#include "engine/Component.h"
#include "items/ItemStrip.h"

namespace Lyren {

class SteppingStrip : public eng::Component, public ItemStrip {
  public:
    eng::Object* wrapper = nullptr;  // the moving strip; the entries are its children
    float interval = 0.6f;           // world units between neighbouring entries
    float lift = 0.04f;              // how far the middle entry stands out, world units

    int intIndex() const override { return index_; }
    void GoToIndex(int i) override;
    void SetEntries(const std::vector<eng::Object*>& entries) override;

    // Reads {"frameInterval": units, "selectedItemOffset": units} from assets/<path>; a missing
    // or damaged file is logged by name and leaves the strip as it was.
    bool LoadSettings(const std::string& assetPath);

    void Update() override;

  private:
    std::vector<eng::Object*> entries_;
    int index_ = 0;
};

}  // namespace Lyren
