// The neutral value model of a save or screen file: what the format can hold, independent of the
// game's own types. A file is one root value, usually an object; objects and arrays are shared by
// pointer, so an object reachable twice is written once and referred to by id.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "progress/nrbf/Types.h"

namespace Lyren::Nrbf {

// A fixed-size primitive: the value's bytes as written (little endian), zero-extended. Boolean is
// 0 or 1, Char one UTF-16 code unit, TimeSpan its ticks, DateTime its raw 64 bits (62 bits of
// ticks, 2 bits of kind on top).
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    uint64_t bits = 0;

    static Primitive Boolean(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u}; }
    static Primitive Byte(uint8_t v) { return {PrimitiveType::Byte, v}; }
    static Primitive SByte(int8_t v) { return {PrimitiveType::SByte, uint8_t(v)}; }
    static Primitive Char(char16_t v) { return {PrimitiveType::Char, v}; }
    static Primitive Int16(int16_t v) { return {PrimitiveType::Int16, uint16_t(v)}; }
    static Primitive UInt16(uint16_t v) { return {PrimitiveType::UInt16, v}; }
    static Primitive Int32(int32_t v) { return {PrimitiveType::Int32, uint32_t(v)}; }
    static Primitive UInt32(uint32_t v) { return {PrimitiveType::UInt32, v}; }
    static Primitive Int64(int64_t v) { return {PrimitiveType::Int64, uint64_t(v)}; }
    static Primitive UInt64(uint64_t v) { return {PrimitiveType::UInt64, v}; }
    static Primitive Single(float v) { return {PrimitiveType::Single, std::bit_cast<uint32_t>(v)}; }
    static Primitive Double(double v) {
        return {PrimitiveType::Double, std::bit_cast<uint64_t>(v)};
    }
    static Primitive TimeSpan(int64_t ticks) { return {PrimitiveType::TimeSpan, uint64_t(ticks)}; }
    static Primitive DateTime(uint64_t raw) { return {PrimitiveType::DateTime, raw}; }

    bool IsInteger() const;  // every integer type, Char excluded
    bool IsSigned() const;
    // Sign-extended for the signed types; meaningful for integers, Boolean, Char and the tick
    // types.
    int64_t AsInt64() const;
    uint64_t AsUInt64() const { return bits; }
    float AsSingle() const { return std::bit_cast<float>(uint32_t(bits)); }
    double AsDouble() const;  // Single, Double or any integer
    bool AsBool() const { return bits != 0; }

    bool operator==(const Primitive&) const = default;
};

// Decimals travel as their invariant-culture text ("-12.50").
class Decimal {
  public:
    explicit Decimal(std::string text)
        : text_(std::make_shared<const std::string>(std::move(text))) {}
    const std::string& text() const { return *text_; }
    bool operator==(const Decimal& other) const { return text() == other.text(); }

  private:
    std::shared_ptr<const std::string> text_;
};

// A string value. Held by pointer so that values stay small and copies share the text; equal
// by content.
struct Text {
    std::shared_ptr<const std::string> text;
    bool operator==(const Text& other) const { return *text == *other.text; }
};

struct Null {
    bool operator==(const Null&) const = default;
};

// A link to the record with this id; only inside a record graph while it is being read.
struct Reference {
    int32_t id = 0;
    bool operator==(const Reference&) const = default;
};

struct Object;
struct Array;
using ObjectPtr = std::shared_ptr<Object>;
using ArrayPtr = std::shared_ptr<Array>;

class Value {
  public:
    using Data = std::variant<Null, Primitive, Decimal, Text, ObjectPtr, ArrayPtr, Reference>;

    Value() = default;
    Value(Primitive p) : data(p) {}           // NOLINT: values convert freely
    Value(Decimal d) : data(std::move(d)) {}  // NOLINT
    Value(std::string s)                      // NOLINT
        : data(Text{std::make_shared<const std::string>(std::move(s))}) {}
    Value(const char* s) : Value(std::string(s)) {}  // NOLINT
    // A null pointer gives a null value.
    Value(ObjectPtr o) {  // NOLINT
        if (o) data = std::move(o);
    }
    Value(ArrayPtr a) {  // NOLINT
        if (a) data = std::move(a);
    }
    Value(Reference r) : data(r) {}  // NOLINT

    bool IsNull() const { return std::holds_alternative<Null>(data); }
    const Primitive* AsPrimitive() const { return std::get_if<Primitive>(&data); }
    const Decimal* AsDecimal() const { return std::get_if<Decimal>(&data); }
    const std::string* AsString() const {
        auto* t = std::get_if<Text>(&data);
        return t ? t->text.get() : nullptr;
    }
    Object* AsObject() const {
        auto* p = std::get_if<ObjectPtr>(&data);
        return p ? p->get() : nullptr;
    }
    Array* AsArray() const {
        auto* p = std::get_if<ArrayPtr>(&data);
        return p ? p->get() : nullptr;
    }
    const ObjectPtr* ObjectHandle() const { return std::get_if<ObjectPtr>(&data); }
    const ArrayPtr* ArrayHandle() const { return std::get_if<ArrayPtr>(&data); }
    const Reference* AsReference() const { return std::get_if<Reference>(&data); }

    Data data;
};

// Deep comparison: objects and arrays by content, not by identity.
bool operator==(const Value& a, const Value& b);

struct Member {
    std::string name;
    MemberType type;
    bool operator==(const Member&) const = default;
};

// A class as the file describes it. One instance is usually shared by every object of the class.
struct ClassInfo {
    std::string name;     // the full .NET type name, generic arguments assembly-qualified
    std::string library;  // the library (assembly) name; empty for the platform's own classes
    std::vector<Member> members;

    int IndexOf(std::string_view member) const;  // -1 when absent
    bool operator==(const ClassInfo&) const = default;
};
using ClassPtr = std::shared_ptr<const ClassInfo>;

ClassPtr MakeClass(std::string name, std::string library, std::vector<Member> members);

// The member values of an object. Works like a vector, but keeps up to two values inside the
// object itself: most records of a save (blocks, vectors, enumerations) have one or two members,
// and reading each then costs one allocation instead of two.
class Values {
  public:
    Values() = default;
    Values(std::initializer_list<Value> init);
    Values(std::vector<Value> values);  // NOLINT: built from vectors freely
    Values(const Values& other);
    Values(Values&& other) noexcept { Take(other); }
    Values& operator=(const Values& other);
    Values& operator=(Values&& other) noexcept;
    ~Values() {
        clear();
        if (!IsInline()) ::operator delete(data_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Value* data() { return data_; }
    const Value* data() const { return data_; }
    Value* begin() { return data_; }
    Value* end() { return data_ + size_; }
    const Value* begin() const { return data_; }
    const Value* end() const { return data_ + size_; }
    Value& operator[](size_t i) { return data_[i]; }
    const Value& operator[](size_t i) const { return data_[i]; }
    Value& back() { return data_[size_ - 1]; }

    void reserve(size_t n);
    void push_back(Value v) {
        if (size_ == capacity_) reserve(size_t(capacity_) * 2);
        new (data_ + size_) Value(std::move(v));
        ++size_;
    }
    template <class... Args>
    Value& emplace_back(Args&&... args) {
        if (size_ == capacity_) reserve(size_t(capacity_) * 2);
        new (data_ + size_) Value(std::forward<Args>(args)...);
        return data_[size_++];
    }
    void resize(size_t n);
    void clear() {
        while (size_ > 0) data_[--size_].~Value();
    }

    bool operator==(const Values& other) const;

  private:
    static constexpr uint32_t kInline = 2;
    Value* Inline() { return reinterpret_cast<Value*>(inline_); }
    bool IsInline() const { return data_ == reinterpret_cast<const Value*>(inline_); }
    void Release();
    void Take(Values& other) noexcept;

    Value* data_ = Inline();
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
};

struct Object {
    ClassPtr cls;
    Values values;  // one per member of cls, in its order
    // Structs, enumerations and the surrogate vector: copied, written inline inside their holder.
    bool valueType = false;

    const std::string& ClassName() const { return cls->name; }
    const Value* Find(std::string_view member) const;
    Value* Find(std::string_view member);
};

ObjectPtr NewObject(ClassPtr cls, std::vector<Value> values, bool valueType = false);

struct Array {
    ArrayShape shape = ArrayShape::Single;
    MemberType element;                // the element type
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension for the offset shapes, else empty
    std::vector<Value> items;          // row-major
};

// A one-dimensional, zero-based array.
ArrayPtr NewArray(MemberType element, std::vector<Value> items);

}  // namespace Lyren::Nrbf
