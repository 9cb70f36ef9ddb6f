// Built-in worlds are text files a level maker can read and edit:
//
//   // comments start with two slashes
//   guid = 6b1d2c9e-0d6f-4a51-9b55-3f0e8f0c2a10
//   name = Sample Tower
//   author = Someone
//   environment = Forest          (Autumn, Forest, Tundra, Desert or Marsh)
//   startingAltitude = 0
//
//   screen 0                      (screens from the bottom of the tower up, numbered in order)
//   ..........                    (18 rows of 10 blocks, top row first:
//   ...                            . air, # ground, w window, s climbing marker,
//                                  c air where a caged creature waits)
//
// A world with no c marks gets its creatures placed at random when it is first started.
//
// A malformed file is reported with its name and line and gives no world.
#pragma once

#include <optional>
#include <string>

#include "world/records/ScriptableWorld.h"

namespace Lyren {

class WorldFile {
  public:
    // `fileName` only names the file in messages.
    static std::optional<ScriptableWorld> Parse(const std::string& text,
                                                const std::string& fileName);
    static std::optional<ScriptableWorld> Load(const std::string& path,
                                               const std::string& fileName);
    static std::string Format(const ScriptableWorld& asset);

    static char BlockChar(Block::Kind kind);
    // An empty block where a creature waits in its cage.
    static constexpr char kCreatureMark = 'c';
    static std::optional<Block::Kind> KindFromChar(char c);
};

}  // namespace Lyren
