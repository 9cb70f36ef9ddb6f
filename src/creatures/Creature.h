// The caged creature of a screen. Stand-in until creatures and their rescue are built: it shows
// where the creature stands and keeps the record it was placed from.
#pragma once

#include "engine/Component.h"

namespace Lyren {

struct DeerSaveData;
struct ScriptableCreature;

class Creature : public eng::Component {
  public:
    const ScriptableCreature* creature = nullptr;  // its kind, from the library
    DeerSaveData* saveData = nullptr;              // the saved record it was placed from
    int resets = 0;

    // What the creature does when it is (re)made: it waits in its cage.
    void Reset() { ++resets; }
    void Awake() override { Reset(); }
};

}  // namespace Lyren
