#include "progress/records/SaveCodecSchema.h"

namespace Lyren::SaveSchema {
namespace {

using Nrbf::Member;
using Nrbf::MemberType;
using Nrbf::PrimitiveType;
using Nrbf::TypeRef;

std::string Game(std::string_view name) {
    return std::string(name);
}

MemberType GameClass(std::string_view name) {
    return MemberType::Class(std::string(name), std::string(Nrbf::kGameLibrary));
}

MemberType ListOf(const TypeRef& element) {
    return MemberType::SystemClass(Nrbf::ListTypeName(element));
}

MemberType DictionaryOf(const TypeRef& key, const TypeRef& value) {
    return MemberType::SystemClass(Nrbf::DictionaryTypeName(key, value));
}

// The list, dictionary and pair classes of one element type, as the platform writes them.
void AddList(Nrbf::KnownTypes& known, const TypeRef& element) {
    known.Add(Nrbf::ListTypeName(element),
              {{"_items", element.ArrayOf()},
               {"_size", MemberType::Primitive(PrimitiveType::Int32)},
               {"_version", MemberType::Primitive(PrimitiveType::Int32)}});
}

void AddDictionary(Nrbf::KnownTypes& known, const TypeRef& key, const TypeRef& value) {
    std::string pair = Nrbf::KeyValuePairTypeName(key, value);
    std::string comparer = Nrbf::ComparerTypeName(key);
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);
    known.Add(Nrbf::DictionaryTypeName(key, value),
              {{"Version", int32},
               {"Comparer", MemberType::SystemClass(comparer)},
               {"HashSize", int32},
               {"KeyValuePairs", MemberType::SystemClass(pair + "[]")}});
    known.Add(pair, {{"key", key.member}, {"value", value.member}});
    known.Add(comparer, {});
}

Schema Build() {
    Schema s;
    const std::string lib(Nrbf::kGameLibrary);
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);
    auto single = MemberType::Primitive(PrimitiveType::Single);
    auto boolean = MemberType::Primitive(PrimitiveType::Boolean);
    auto string = MemberType::String();
    auto vec2i =
        MemberType::Class(std::string(Nrbf::kVec2iTypeName), std::string(Nrbf::kEngineLibrary));

    s.string = TypeRef::String();
    s.screenRef = TypeRef::Class(Game(kScreen), lib);
    s.blockRef = TypeRef::Class(Game(kBlock), lib);
    s.deerRef = TypeRef::Class(Game(kDeerSaveData), lib);
    s.worldSaveRef = TypeRef::Class(Game(kWorldSaveData), lib);
    s.itemQuantityRef = TypeRef::Class(Game(kItemQuantity), lib);

    s.block = {{"pos", vec2i}, {"kind", GameClass(kBlockKind)}};
    s.screen = {{"blocks", s.blockRef.ArrayOf()}, {"width", int32}, {"height", int32}};
    s.world = {{"name", string},
               {"id", string},
               {"author", string},
               {"screens", ListOf(s.screenRef)},
               {"environment", GameClass(kEnvironmentKind)},
               {"startingAltitude", int32}};
    s.deerSaveData = {{"screen", int32},      {"position", vec2i}, {"saved", boolean},
                      {"savedEver", boolean}, {"hue", single},     {"creatureGUID", string}};
    s.worldSaveData = {{"bestTime", single},
                       {"leastJumps", int32},
                       {"leastFalls", int32},
                       {"deer", ListOf(s.deerRef)}};
    s.itemQuantity = {{"count_", int32}, {"collected_", int32}};
    s.inventoryData = {{"inventory", DictionaryOf(s.string, s.itemQuantityRef)}};
    s.saveData = {{"version", int32},
                  {"world", GameClass(kWorld)},
                  {"screenIndex", int32},
                  {"posX", single},
                  {"posY", single},
                  {"saveTime", single},
                  {"lastTrinketTime", single},
                  {"jumps", int32},
                  {"falls", int32},
                  {"finishedCurrentWorld", boolean},
                  {"feathers", int32},
                  {"metMerchant", boolean},
                  {"collectedItems", ListOf(s.string)},
                  {"allWorldData", DictionaryOf(s.string, s.worldSaveRef)},
                  {"inventory", GameClass(kInventoryData)},
                  {"cloakColour", GameClass(kColour)},
                  {"playedTutorial", boolean}};
    s.enumeration = {{"value__", int32}};

    s.known.Add(kSaveData, s.saveData);
    s.known.Add(kWorldSaveData, s.worldSaveData);
    s.known.Add(kDeerSaveData, s.deerSaveData);
    s.known.Add(kInventoryData, s.inventoryData);
    s.known.Add(kItemQuantity, s.itemQuantity);
    s.known.Add(kWorld, s.world);
    s.known.Add(kScreen, s.screen);
    s.known.Add(kBlock, s.block);
    for (auto e : {kBlockKind, kEnvironmentKind, kColour}) s.known.Add(e, s.enumeration);
    s.known.Add(Nrbf::kVec2iTypeName, Nrbf::Vec2iMembers());
    s.known.AddShape(Nrbf::Vec2iMembers());
    AddList(s.known, s.string);
    AddList(s.known, s.screenRef);
    AddList(s.known, s.deerRef);
    AddDictionary(s.known, s.string, s.worldSaveRef);
    AddDictionary(s.known, s.string, s.itemQuantityRef);
    return s;
}

}  // namespace

const Schema& Get() {
    static const Schema schema = Build();
    return schema;
}

}  // namespace Lyren::SaveSchema
