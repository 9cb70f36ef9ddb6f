// The classes a save or screen file holds, numbered, each with its name, its library and its
// members in file order, as the straight writer writes their descriptions and the straight reader
// expects them. Taken from the schema, so they cannot drift from the general path's layouts.
// Internal to the codec.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "progress/nrbf/Value.h"

namespace Lyren::SaveStream {

enum class Cls : uint8_t {
    SaveData,
    World,
    Screen,
    Block,
    Vec2i,
    BlockKind,
    EnvironmentKind,
    Colour,
    WorldSaveData,
    Deer,
    Inventory,
    Quantity,
    StringList,
    ScreenList,
    DeerList,
    WorldDictionary,
    WorldDictionaryEmpty,  // a dictionary never added to has no KeyValuePairs member
    WorldPair,
    ItemDictionary,
    ItemDictionaryEmpty,
    ItemPair,
    Comparer,
    Count
};
inline constexpr size_t kClassCount = size_t(Cls::Count);

enum class Library : uint8_t { None, Game, Engine };

struct ClassDescription {
    std::string name;
    Library library = Library::None;  // None: one of the platform's classes
    std::vector<Nrbf::Member> members;
    std::vector<Library> memberLibraries;  // of each Class member's type, else None
};

struct Classes {
    std::array<ClassDescription, kClassCount> of;
    // The element class names of the arrays, as their records name them.
    std::string screen, block, deer, worldPair, itemPair;
    const ClassDescription& operator[](Cls c) const { return of[size_t(c)]; }
};

const Classes& GetClasses();

}  // namespace Lyren::SaveStream
