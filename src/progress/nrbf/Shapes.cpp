#include "progress/nrbf/Shapes.h"

#include <array>
#include <limits>
#include <unordered_set>

#include "progress/nrbf/KnownTypes.h"

namespace Lyren::Nrbf {

TypeRef TypeRef::Primitive(PrimitiveType p) {
    return {MemberType::Primitive(p),
            "System." + std::string(PrimitiveName(p)) + ", " + std::string(kMscorlib), true};
}

TypeRef TypeRef::String() {
    return {MemberType::String(), "System.String, " + std::string(kMscorlib), false};
}

TypeRef TypeRef::Object() {
    return {MemberType::Object(), "System.Object, " + std::string(kMscorlib), false};
}

TypeRef TypeRef::Class(std::string name, std::string library, bool valueType) {
    std::string qualified = name + ", " + library;
    return {MemberType::Class(std::move(name), std::move(library)), std::move(qualified),
            valueType};
}

TypeRef TypeRef::SystemClass(std::string name, bool valueType) {
    std::string qualified = name + ", " + std::string(kMscorlib);
    return {MemberType::SystemClass(std::move(name)), std::move(qualified), valueType};
}

MemberType TypeRef::ArrayOf() const {
    switch (member.kind) {
        case BinaryType::Primitive:
            return MemberType::PrimitiveArray(member.primitive);
        case BinaryType::String:
            return MemberType::StringArray();
        case BinaryType::Class:
            return MemberType::Class(member.className + "[]", member.library);
        case BinaryType::SystemClass:
            return MemberType::SystemClass(member.className + "[]");
        default:
            return MemberType::ObjectArray();
    }
}

std::vector<Member> Vec2iMembers() {
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);
    return {{"x", int32}, {"y", int32}};
}

bool IsVec2iShape(const ClassInfo& cls) {
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);
    auto is = [&](std::string_view name) {
        int i = cls.IndexOf(name);
        return i >= 0 && cls.members[size_t(i)].type == int32;
    };
    return cls.members.size() == 2 && is("x") && is("y");
}

std::string ListTypeName(const TypeRef& element) {
    return "System.Collections.Generic.List`1[[" + element.qualifiedName + "]]";
}

std::string DictionaryTypeName(const TypeRef& key, const TypeRef& value) {
    return "System.Collections.Generic.Dictionary`2[[" + key.qualifiedName + "],[" +
           value.qualifiedName + "]]";
}

std::string KeyValuePairTypeName(const TypeRef& key, const TypeRef& value) {
    return "System.Collections.Generic.KeyValuePair`2[[" + key.qualifiedName + "],[" +
           value.qualifiedName + "]]";
}

std::string ComparerTypeName(const TypeRef& key) {
    bool generic =
        key.member.kind == BinaryType::Primitive || key.member.kind == BinaryType::String;
    return std::string("System.Collections.Generic.") +
           (generic ? "GenericEqualityComparer`1[[" : "ObjectEqualityComparer`1[[") +
           key.qualifiedName + "]]";
}

int32_t DictionaryHashSize(int32_t count) {
    // The platform's table of bucket counts; beyond it, the next prime p with (p - 1) % 101 != 0.
    static constexpr std::array<int32_t, 72> primes{
        3,       7,       11,      17,      23,      29,      37,      47,      59,
        71,      89,      107,     131,     163,     197,     239,     293,     353,
        431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
        2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
        62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
        324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
        1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [](int64_t min) -> int64_t {
        for (int32_t p : primes)
            if (p >= min) return p;
        for (int64_t c = min | 1; c < std::numeric_limits<int32_t>::max(); c += 2) {
            bool prime = true;
            for (int64_t d = 3; d * d <= c; d += 2)
                if (c % d == 0) {
                    prime = false;
                    break;
                }
            if (prime && (c - 1) % 101 != 0) return c;
        }
        return min;
    };
    if (count <= 0) return 0;
    int64_t size = getPrime(0);
    while (size < count) size = getPrime(2 * size);
    return int32_t(size);
}

ClassPtr ShapeBuilder::Shared(const std::string& key, std::string name, std::string library,
                              std::vector<Member> members) {
    auto& slot = classes_[key];
    if (!slot || slot->members != members)
        slot = MakeClass(std::move(name), std::move(library), std::move(members));
    return slot;
}

ClassPtr ShapeBuilder::Class(const std::string& name, const std::string& library,
                             std::vector<Member> members) {
    return Shared(name + '\n' + library, name, library, std::move(members));
}

ObjectPtr ShapeBuilder::List(const TypeRef& element, std::vector<Value> items, Value padding) {
    std::string name = ListTypeName(element);
    ClassPtr cls = Shared(name, name, "",
                          {{"_items", element.ArrayOf()},
                           {"_size", MemberType::Primitive(PrimitiveType::Int32)},
                           {"_version", MemberType::Primitive(PrimitiveType::Int32)}});
    auto size = int32_t(items.size());
    size_t capacity = 0;
    if (size > 0)
        for (capacity = 4; capacity < items.size(); capacity *= 2) {
        }
    if (element.member.kind == BinaryType::Primitive) {
        Primitive zero{element.member.primitive, 0};
        padding =
            element.member.primitive == PrimitiveType::Decimal ? Value(Decimal{"0"}) : Value(zero);
    } else if (element.valueType && padding.IsNull()) {
        capacity = items.size();
    }
    items.resize(capacity, padding);
    return NewObject(cls, {NewArray(element.member, std::move(items)), Primitive::Int32(size),
                           Primitive::Int32(size)});
}

ObjectPtr ShapeBuilder::Dictionary(const TypeRef& key, const TypeRef& value,
                                   std::vector<std::pair<Value, Value>> entries) {
    std::string pairName = KeyValuePairTypeName(key, value);
    std::string comparerName = ComparerTypeName(key);
    std::string name = DictionaryTypeName(key, value);
    auto count = int32_t(entries.size());
    auto int32 = MemberType::Primitive(PrimitiveType::Int32);

    auto& comparer = comparers_[comparerName];
    if (!comparer) comparer = NewObject(Shared(comparerName, comparerName, "", {}), {});

    std::vector<Member> members{{"Version", int32},
                                {"Comparer", MemberType::SystemClass(comparerName)},
                                {"HashSize", int32}};
    std::vector<Value> values{Primitive::Int32(count), comparer,
                              Primitive::Int32(DictionaryHashSize(count))};
    if (count > 0) {
        ClassPtr pairClass =
            Shared(pairName, pairName, "", {{"key", key.member}, {"value", value.member}});
        std::vector<Value> pairs;
        pairs.reserve(entries.size());
        for (auto& [k, v] : entries)
            pairs.push_back(NewObject(pairClass, {std::move(k), std::move(v)}, true));
        members.push_back({"KeyValuePairs", MemberType::SystemClass(pairName + "[]")});
        values.push_back(NewArray(MemberType::SystemClass(pairName), std::move(pairs)));
    }
    // Empty and filled dictionaries differ in layout, so they get separate descriptions.
    ClassPtr cls = Shared(name + (count > 0 ? "\n4" : "\n3"), name, "", std::move(members));
    return NewObject(cls, std::move(values));
}

ObjectPtr ShapeBuilder::Enum(const std::string& typeName, const std::string& library,
                             int32_t value) {
    ClassPtr cls =
        Class(typeName, library, {{"value__", MemberType::Primitive(PrimitiveType::Int32)}});
    return NewObject(cls, {Primitive::Int32(value)}, true);
}

ObjectPtr ShapeBuilder::Vec2i(eng::Vec2i v, const std::string& typeName,
                              const std::string& library) {
    ClassPtr cls = Class(typeName, library, Vec2iMembers());
    return NewObject(cls, {Primitive::Int32(v.x), Primitive::Int32(v.y)}, true);
}

bool IsClass(const Object& o, std::string_view canonical) {
    std::string name = CanonicalTypeName(o.cls->name);
    if (name == canonical) return true;
    return name.size() > canonical.size() && name.compare(0, canonical.size(), canonical) == 0 &&
           name[canonical.size()] == '[' && canonical.find('`') != std::string_view::npos;
}

namespace {

template <class T>
Result<T> Fail(std::string message) {
    return Result<T>::Fail(std::move(message));
}

std::string Named(const Object& o) {
    return "a " + Printable(CanonicalTypeName(o.ClassName()));
}

std::optional<int32_t> Int32Member(const Object& o, std::string_view member) {
    const Value* v = o.Find(member);
    const Primitive* p = v ? v->AsPrimitive() : nullptr;
    if (!p || !p->IsInteger()) return std::nullopt;
    int64_t n = p->AsInt64();
    if (!p->IsSigned() && p->bits > uint64_t(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(n);
}

}  // namespace

Result<std::span<const Value>> ReadList(const Value& v) {
    using R = std::span<const Value>;
    const Object* o = v.AsObject();
    if (!o) return Fail<R>("a list was expected");
    if (!IsClass(*o, "System.Collections.Generic.List`1"))
        return Fail<R>(Named(*o) + " is not a list");
    auto size = Int32Member(*o, "_size");
    const Value* items = o->Find("_items");
    if (!size || !items) return Fail<R>("a list without _items or _size");
    const Array* a = items->AsArray();
    if (!a && !items->IsNull()) return Fail<R>("a list whose _items is not an array");
    size_t have = a ? a->items.size() : 0;
    if (*size < 0 || size_t(*size) > have)
        return Fail<R>("a list of size " + std::to_string(*size) + " with room for " +
                       std::to_string(have));
    return Result<R>::Ok(a ? R(a->items.data(), size_t(*size)) : R());
}

Result<std::vector<std::pair<const Value*, const Value*>>> ReadDictionary(const Value& v) {
    using R = std::vector<std::pair<const Value*, const Value*>>;
    const Object* o = v.AsObject();
    if (!o) return Fail<R>("a dictionary was expected");
    if (!IsClass(*o, "System.Collections.Generic.Dictionary`2"))
        return Fail<R>(Named(*o) + " is not a dictionary");
    R entries;
    const Value* pairs = o->Find("KeyValuePairs");
    if (!pairs || pairs->IsNull()) return Result<R>::Ok(std::move(entries));
    const Array* a = pairs->AsArray();
    if (!a) return Fail<R>("a dictionary whose KeyValuePairs is not an array");
    std::unordered_set<std::string> seen;
    entries.reserve(a->items.size());
    for (const Value& item : a->items) {
        const Object* pair = item.AsObject();
        const Value* key = pair ? pair->Find("key") : nullptr;
        const Value* value = pair ? pair->Find("value") : nullptr;
        if (!key || !value) return Fail<R>("a dictionary entry without key and value");
        std::string id;
        if (auto* s = key->AsString())
            id = "s" + *s;
        else if (auto* p = key->AsPrimitive())
            id = "p" + std::to_string(int(p->type)) + ":" + std::to_string(p->bits);
        else if (key->IsNull())
            return Fail<R>("a dictionary entry with a null key");
        if (!id.empty() && !seen.insert(std::move(id)).second)
            return Fail<R>("a dictionary with a duplicate key");
        entries.emplace_back(key, value);
    }
    return Result<R>::Ok(std::move(entries));
}

Result<int32_t> ReadEnum(const Value& v) {
    if (auto* p = v.AsPrimitive(); p && p->type == PrimitiveType::Int32)
        return Result<int32_t>::Ok(int32_t(p->bits));
    const Object* o = v.AsObject();
    if (!o || o->cls->members.size() != 1) return Fail<int32_t>("an enumeration was expected");
    auto n = Int32Member(*o, "value__");
    if (!n) return Fail<int32_t>(Named(*o) + " is not an enumeration of 32-bit range");
    return Result<int32_t>::Ok(*n);
}

Result<eng::Vec2i> ReadVec2i(const Value& v) {
    const Object* o = v.AsObject();
    if (!o) return Fail<eng::Vec2i>("an integer vector was expected");
    auto x = Int32Member(*o, "x"), y = Int32Member(*o, "y");
    if (!x || !y) return Fail<eng::Vec2i>(Named(*o) + " is not an integer vector with x and y");
    return Result<eng::Vec2i>::Ok(eng::Vec2i{*x, *y});
}

}  // namespace Lyren::Nrbf
