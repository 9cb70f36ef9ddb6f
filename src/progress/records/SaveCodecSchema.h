// How the game's stored records look in a save or screen file: the class names, their members in
// declaration order with the member types the platform's binary formatter records for them, and
// the fixed list of classes a file may hold. Writing and reading both take their layouts from
// here, so the two cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Shapes.h"

namespace Lyren::SaveSchema {

// The progress records live outside any namespace, the world's records in Lyren; nested
// enumerations are spelt with '+', as the platform names nested types.
inline constexpr std::string_view kSaveData = "SaveData";
inline constexpr std::string_view kWorldSaveData = "WorldSaveData";
inline constexpr std::string_view kDeerSaveData = "DeerSaveData";
inline constexpr std::string_view kInventoryData = "InventoryData";
inline constexpr std::string_view kItemQuantity = "ItemQuantity";
inline constexpr std::string_view kWorld = "Lyren.World";
inline constexpr std::string_view kScreen = "Lyren.Screen";
inline constexpr std::string_view kBlock = "Lyren.Block";
inline constexpr std::string_view kBlockKind = "Lyren.Block+Kind";
inline constexpr std::string_view kEnvironmentKind = "Lyren.Environment+kind";
inline constexpr std::string_view kColour = "DyeHandler+Colour";

struct Schema {
    // Member lists, in declaration order.
    std::vector<Nrbf::Member> saveData, worldSaveData, deerSaveData, inventoryData, itemQuantity,
        world, screen, block, enumeration;

    // The element and value types of the lists and dictionaries.
    Nrbf::TypeRef string, screenRef, blockRef, deerRef, worldSaveRef, itemQuantityRef;

    // Every class a save or screen file may hold, with member types for the records that leave
    // them out. Nothing outside it is ever read.
    Nrbf::KnownTypes known;
};

const Schema& Get();

}  // namespace Lyren::SaveSchema
