// The platform's standard record shapes as the .NET binary formatter writes them: the generic
// list (_items, _size, _version), the dictionary ("Version", "Comparer", "HashSize",
// "KeyValuePairs" of "key"/"value" pairs), enumerations (one member "value__") and the integer 2-D
// vector as its serialization surrogate writes it ("x" then "y").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// The library names our files record for the game's types and for the engine's vector type.
inline constexpr std::string_view kGameLibrary =
    "Lyren, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kEngineLibrary =
    "LyrenEngine, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kVec2iTypeName = "eng.Vec2i";

// The members the integer vector's surrogate writes. Every writer names the vector after its own
// type and library, so a reader knows one by these members alone.
std::vector<Member> Vec2iMembers();
// True for a class of exactly the two 32-bit integer members "x" and "y", whatever its name.
bool IsVec2iShape(const ClassInfo& cls);

// A .NET type seen from outside: how a field of it is described, and its assembly-qualified
// name as a generic argument.
struct TypeRef {
    MemberType member;
    std::string qualifiedName;
    bool valueType = false;  // structs and enumerations

    static TypeRef Primitive(PrimitiveType p);
    static TypeRef String();
    static TypeRef Object();
    static TypeRef Class(std::string name, std::string library, bool valueType = false);
    static TypeRef SystemClass(std::string name, bool valueType = false);

    // The member type of a field holding an array of this type.
    MemberType ArrayOf() const;
};

std::string ListTypeName(const TypeRef& element);
std::string DictionaryTypeName(const TypeRef& key, const TypeRef& value);
std::string KeyValuePairTypeName(const TypeRef& key, const TypeRef& value);
// The platform's default equality comparer for the key type: GenericEqualityComparer`1 for
// strings and primitives (the keys the game uses), ObjectEqualityComparer`1 otherwise.
std::string ComparerTypeName(const TypeRef& key);

// Builds records for one file. Class descriptions are shared between the records it makes, and
// every dictionary with the same key type shares one comparer object, as the platform's default
// comparer is a single instance.
class ShapeBuilder {
  public:
    // A class of the game with its members in declaration order; the same name and library give
    // the same shared description.
    ClassPtr Class(const std::string& name, const std::string& library,
                   std::vector<Member> members);

    // The list as filled by adding one item at a time: capacity 0, 4, 8, 16, ..., the unused
    // slots null (or `padding` for value-type elements; without it the capacity is the size).
    ObjectPtr List(const TypeRef& element, std::vector<Value> items, Value padding = {});
    // Entries in their order of adding. An empty dictionary has never allocated its table, so it
    // writes HashSize 0 and no KeyValuePairs member, as the platform does.
    ObjectPtr Dictionary(const TypeRef& key, const TypeRef& value,
                         std::vector<std::pair<Value, Value>> entries);
    ObjectPtr Enum(const std::string& typeName, const std::string& library, int32_t value);
    ObjectPtr Vec2i(eng::Vec2i v, const std::string& typeName = std::string(kVec2iTypeName),
                    const std::string& library = std::string(kEngineLibrary));

  private:
    ClassPtr Shared(const std::string& key, std::string name, std::string library,
                    std::vector<Member> members);

    std::unordered_map<std::string, ClassPtr> classes_;
    std::unordered_map<std::string, ObjectPtr> comparers_;
};

// The bucket count the platform's dictionary has after `count` additions (0 when empty).
int32_t DictionaryHashSize(int32_t count);

// Readers of the shapes. Each checks the record's class by name, whatever libraries the file
// names, and fails with one message on anything else.

// The live items of a list: the first _size elements of _items.
Result<std::span<const Value>> ReadList(const Value& v);
// The entries as (key, value) pointers into the record, in file order; duplicate keys fail.
Result<std::vector<std::pair<const Value*, const Value*>>> ReadDictionary(const Value& v);
Result<int32_t> ReadEnum(const Value& v);
Result<eng::Vec2i> ReadVec2i(const Value& v);

// True when the class name, qualifiers removed, is `canonical` or starts with it followed by a
// generic argument list ("System.Collections.Generic.List`1" matches any list).
bool IsClass(const Object& o, std::string_view canonical);

}  // namespace Lyren::Nrbf
