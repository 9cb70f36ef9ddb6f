// The save record and single screens in the binary object-graph format: a file holds one
// `SaveData` (with its world, per-world records and inventory) or one `Lyren.Screen`, laid out as
// the platform's binary formatter lays out classes of those names, with integer vectors written
// by their surrogate as "x" and "y".
//
// Reading maps the file's records onto the game's types by class and member name, whatever
// library names and record kinds the writing program chose, and integer vectors by their two
// 32-bit members alone, as each writer's surrogate names them after a type of its own. Only the
// classes of the schema are accepted, and any problem is one message with nothing half-read
// handed back.
#pragma once

#include <string>
#include <string_view>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"
#include "progress/records/SaveData.h"
#include "world/records/Screen.h"

namespace Lyren {

class SaveCodec {
  public:
    SaveCodec();

    Nrbf::Result<std::string> Encode(const SaveData& save) const;
    Nrbf::Result<std::string> Encode(const Screen& screen) const;
    Nrbf::Result<SaveData> DecodeSave(std::string_view bytes) const;
    Nrbf::Result<Screen> DecodeScreen(std::string_view bytes) const;

    // The record trees in between, for tools and tests.
    static Nrbf::Value ToValue(const SaveData& save);
    static Nrbf::Value ToValue(const Screen& screen);
    static Nrbf::Result<SaveData> SaveFromValue(const Nrbf::Value& root);
    static Nrbf::Result<Screen> ScreenFromValue(const Nrbf::Value& root);

  private:
    // Kept from one read to the next: reading is faster with warm tables.
    Nrbf::Reader reader_;
};

}  // namespace Lyren
