// The save and screen files written and read straight from and into the game's records, with no
// record tree in between. A save holds thousands of blocks, and building a tree of shared nodes
// for each of them (and freeing it again) cost more than the bytes themselves.
//
// Writing gives exactly the bytes the general writer gives for the record's tree. Reading takes
// the files laid out as the game and the platform's formatter lay them out, and gives up on
// anything else (another record kind, a class of other members, a shared record, a null where
// the game never writes one, a damaged file): the codec then reads the file the general way,
// which knows every other layout and words every failure. Internal to the codec.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "progress/records/SaveData.h"
#include "world/records/Screen.h"

namespace Lyren::SaveStream {

std::string Write(const SaveData& save);
std::string Write(const Screen& screen);

std::optional<SaveData> ReadSave(std::string_view bytes);
std::optional<Screen> ReadScreen(std::string_view bytes);

}  // namespace Lyren::SaveStream
