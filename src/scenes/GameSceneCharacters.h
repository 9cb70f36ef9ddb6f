// The stand-ins of a play scene's characters (creature, cage, eagle, merchant, trinket), drawn as
// authored in assets/placeholder/characters.json until each has its own art and behaviour.
#pragma once

#include <map>
#include <string>

#include "engine/Engine.h"
#include "world/records/Environment.h"

namespace Lyren {

class GameEngine;
class ScreenScroller;
class SequencePlayer;

struct CharacterLooks {
    struct Look {
        std::string sprite, layer = "Character";
        eng::Rgba tint = eng::Rgba::white();
    };
    std::map<std::string, Look> characters;
};

// Read once; a missing or malformed file is reported and the defaults kept.
const CharacterLooks& GetCharacterLooks();

// One of each character, switched off, linked into the scene hub, and put on each screen that
// becomes `scroller`'s active one.
void BuildCharacters(eng::Engine& e, GameEngine& hub, ScreenScroller& scroller,
                     const CharacterLooks& looks);

}  // namespace Lyren
