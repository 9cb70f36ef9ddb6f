// The creatures of a world in menus: one picture per saved creature record, bright once rescued
// and a faint silhouette until then.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace eng {
class HorizontalLayoutGroup;
class UIImage;
}  // namespace eng

namespace Lyren {

struct ScriptableCreature;

// One creature's picture in a menu.
class MenuDeer : public eng::Component {
  public:
    const ScriptableCreature* creature = nullptr;
    eng::UIImage* renderer = nullptr;

    void SetCreature(const ScriptableCreature* c);
    void SetHue(float h);
};

// A row of the current world's creatures, in the order of its saved records (the one waiting
// beyond the top included).
class DeerTally : public eng::Component {
  public:
    eng::HorizontalLayoutGroup* container = nullptr;
    eng::ObjectTemplate deerPrefab;  // builds an object carrying a MenuDeer
    std::vector<MenuDeer*> menuDeer;

    void PopulateDeer();
    void RefreshDeer();

    void Start() override { PopulateDeer(); }
    void Update() override { RefreshDeer(); }
};

}  // namespace Lyren
