// A world: a tower of screens climbed from index 0 upwards. The same record serves play, the
// level editor and the save file, so its members stay plain and in stored order.
#pragma once

#include <string>
#include <vector>

#include "world/records/Environment.h"
#include "world/records/Screen.h"

namespace Lyren {

class World {
  public:
    std::string name;
    // The GUID of the asset the world came from; keys its saved results and creatures.
    std::string id;
    // Credited in menus; the game itself never sets it.
    std::string author;
    std::vector<Screen> screens;
    Environment::kind environment = Environment::kind::Autumn;
    // Altitude of the bottom screen, for the parallax background.
    int startingAltitude = 0;

    // Where the world's maker put its caged creatures (a world file's 'c' marks), bottom screen
    // first. None lets them be placed at random when the world is first started. Not stored in
    // saves: by then the saved creature records say where they are.
    struct CreaturePlace {
        int screen = 0;
        eng::Vec2i pos;
    };
    std::vector<CreaturePlace> creaturePlaces;

    // Not stored as members of their own: which of the texts above a save file held as null
    // rather than as text, as another writer of the format leaves a text it never set. Such a
    // text is saved as null again for as long as it stays empty.
    struct NullTexts {
        bool name = false, id = false, author = false;
    } nullTexts;

    World() = default;
    explicit World(std::string name_) : name(std::move(name_)) {}
};

}  // namespace Lyren
