// The numbering of the binary object-graph format (MS-NRBF): record kinds, the member type kinds,
// the primitive types and the array shapes. The numbers are the ones on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lyren::Nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// 4 is unused by the format; Null and String only occur in remoting messages, never as a member's
// or an array element's primitive type.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// True for the primitive types a member, an array element or a MemberPrimitiveTyped may carry.
bool IsValuePrimitive(uint8_t code);
// The .NET short name ("Int32", "Boolean", ...), used by the JSON form and in messages.
std::string_view PrimitiveName(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
// Bytes a value takes on disk; Char and Decimal are variable, this is their least.
int PrimitiveMinSize(PrimitiveType type);

bool HasOffsets(ArrayShape shape);
std::string_view ArrayShapeName(ArrayShape shape);
std::optional<ArrayShape> ArrayShapeFromName(std::string_view name);

// How a class record describes one member (BinaryTypeEnum plus its additional information).
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class

    static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
    }
    static MemberType ObjectArray() {
        return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
    }
    static MemberType StringArray() {
        return {BinaryType::StringArray, PrimitiveType::Null, {}, {}};
    }
    static MemberType PrimitiveArray(PrimitiveType p) {
        return {BinaryType::PrimitiveArray, p, {}, {}};
    }

    bool operator==(const MemberType&) const = default;
};

// A file's text made safe for a one-line message: control bytes replaced, cut to a short length.
std::string Printable(std::string_view text);

// "Int32", "String", "Class Lyren.Block" and so on, for messages.
std::string Describe(const MemberType& type);

}  // namespace Lyren::Nrbf
