/*
 * Builds, once, the table of class descriptions that the straight reader and writer look up by
 * Cls. Game classes take their members from the schema directly, lists and dictionaries take
 * theirs from the schema's known types by name, and the empty dictionaries are cut from the filled
 * ones. Build must set a filled dictionary before its empty form, and GetClasses then hands out
 * the one finished table.
 */
#include "progress/records/SaveStreamClasses.h"

#include "progress/records/SaveCodecSchema.h"

namespace Lyren::SaveStream {
namespace {

Library LibraryOf(const std::string& name) {
    // A name that is neither of these gives None, the value that also stands for the platform's
    // own classes.
    if (name == Nrbf::kGameLibrary) return Library::Game;
    if (name == Nrbf::kEngineLibrary) return Library::Engine;
    return Library::None;
}

ClassDescription Describe(std::string name, Library library, std::vector<Nrbf::Member> members) {
    ClassDescription d{std::move(name), library, std::move(members), {}};
    // memberLibraries runs parallel to members, with one entry for each, so the two can be indexed
    // together.
    for (const auto& m : d.members)
        d.memberLibraries.push_back(
            m.type.kind == Nrbf::BinaryType::Class ? LibraryOf(m.type.library) : Library::None);
    return d;
}

Classes Build() {
    const auto& s = SaveSchema::Get();
    auto known = [&](const std::string& name) {
        // A name the known types don't have gives a class with no members.
        const auto* members = s.known.MembersOf(name);
        return members ? *members : std::vector<Nrbf::Member>{};
    };
    auto system = [&](const std::string& name) {
        return Describe(name, Library::None, known(name));
    };
    auto game = [&](std::string_view name, const std::vector<Nrbf::Member>& members) {
        return Describe(std::string(name), Library::Game, members);
    };
    // The pairs are the last member of a dictionary's layout, so dropping the last entry of both
    // parallel lists leaves the version, the comparer and the hash size.
    auto withoutPairs = [](ClassDescription d) {
        d.members.pop_back();
        d.memberLibraries.pop_back();
        return d;
    };
    Classes c;
    auto set = [&](Cls k, ClassDescription d) { c.of[size_t(k)] = std::move(d); };
    set(Cls::SaveData, game(SaveSchema::kSaveData, s.saveData));
    set(Cls::World, game(SaveSchema::kWorld, s.world));
    set(Cls::Screen, game(SaveSchema::kScreen, s.screen));
    set(Cls::Block, game(SaveSchema::kBlock, s.block));
    set(Cls::Vec2i,
        Describe(std::string(Nrbf::kVec2iTypeName), Library::Engine, Nrbf::Vec2iMembers()));
    set(Cls::BlockKind, game(SaveSchema::kBlockKind, s.enumeration));
    set(Cls::EnvironmentKind, game(SaveSchema::kEnvironmentKind, s.enumeration));
    set(Cls::Colour, game(SaveSchema::kColour, s.enumeration));
    set(Cls::WorldSaveData, game(SaveSchema::kWorldSaveData, s.worldSaveData));
    set(Cls::Deer, game(SaveSchema::kDeerSaveData, s.deerSaveData));
    set(Cls::Inventory, game(SaveSchema::kInventoryData, s.inventoryData));
    set(Cls::Quantity, game(SaveSchema::kItemQuantity, s.itemQuantity));
    set(Cls::StringList, system(Nrbf::ListTypeName(s.string)));
    set(Cls::ScreenList, system(Nrbf::ListTypeName(s.screenRef)));
    set(Cls::DeerList, system(Nrbf::ListTypeName(s.deerRef)));
    set(Cls::WorldDictionary, system(Nrbf::DictionaryTypeName(s.string, s.worldSaveRef)));
    set(Cls::WorldDictionaryEmpty, withoutPairs(c[Cls::WorldDictionary]));
    set(Cls::WorldPair, system(Nrbf::KeyValuePairTypeName(s.string, s.worldSaveRef)));
    set(Cls::ItemDictionary, system(Nrbf::DictionaryTypeName(s.string, s.itemQuantityRef)));
    set(Cls::ItemDictionaryEmpty, withoutPairs(c[Cls::ItemDictionary]));
    set(Cls::ItemPair, system(Nrbf::KeyValuePairTypeName(s.string, s.itemQuantityRef)));
    set(Cls::Comparer, Describe(Nrbf::ComparerTypeName(s.string), Library::None, {}));
    c.screen = std::string(SaveSchema::kScreen);
    c.block = std::string(SaveSchema::kBlock);
    c.deer = std::string(SaveSchema::kDeerSaveData);
    // Copied from the finished descriptions, so this must come after the set calls above.
    c.worldPair = c[Cls::WorldPair].name;
    c.itemPair = c[Cls::ItemPair].name;
    return c;
}

}  // namespace

const Classes& GetClasses() {
    // Built by the first caller; C++ makes other threads wait until it is done.
    static const Classes classes = Build();
    return classes;
}

}  // namespace Lyren::SaveStream
