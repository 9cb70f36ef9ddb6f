// What the inventory asks of the strip its entries stand on: entries placed one after the other,
// the one in the middle, moving to an entry, and word when the middle entry changes or the strip
// comes to rest. The inventory stands on the menus' snapping carousel through this.
#pragma once

#include <vector>

#include "engine/Event.h"

namespace eng {
class Object;
}

namespace Lyren {

class ItemStrip {
  public:
    virtual ~ItemStrip() = default;

    eng::Event<int> ScrolledToIndex;  // the entry in the middle changed
    eng::Event<int> SnappedToIndex;   // the strip came to rest on an entry

    // The entry in the middle.
    virtual int intIndex() const = 0;
    virtual void GoToIndex(int i) = 0;
    // The strip's entries from now on, in order; they are its children.
    virtual void SetEntries(const std::vector<eng::Object*>& entries) = 0;
};

}  // namespace Lyren
