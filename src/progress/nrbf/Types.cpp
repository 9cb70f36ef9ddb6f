#include "progress/nrbf/Types.h"

#include <array>

namespace Lyren::Nrbf {
namespace {

struct PrimitiveInfo {
    PrimitiveType type;
    std::string_view name;
    int minSize;
};

constexpr std::array<PrimitiveInfo, 16> kPrimitives{{
    {PrimitiveType::Boolean, "Boolean", 1},
    {PrimitiveType::Byte, "Byte", 1},
    {PrimitiveType::Char, "Char", 1},
    {PrimitiveType::Decimal, "Decimal", 2},  // a length byte and at least one digit
    {PrimitiveType::Double, "Double", 8},
    {PrimitiveType::Int16, "Int16", 2},
    {PrimitiveType::Int32, "Int32", 4},
    {PrimitiveType::Int64, "Int64", 8},
    {PrimitiveType::SByte, "SByte", 1},
    {PrimitiveType::Single, "Single", 4},
    {PrimitiveType::TimeSpan, "TimeSpan", 8},
    {PrimitiveType::DateTime, "DateTime", 8},
    {PrimitiveType::UInt16, "UInt16", 2},
    {PrimitiveType::UInt32, "UInt32", 4},
    {PrimitiveType::UInt64, "UInt64", 8},
    {PrimitiveType::Null, "Null", 0},
}};

const PrimitiveInfo* Find(PrimitiveType type) {
    for (auto& p : kPrimitives)
        if (p.type == type) return &p;
    return nullptr;
}

constexpr std::array<std::string_view, 6> kShapeNames{
    "Single", "Jagged", "Rectangular", "SingleOffset", "JaggedOffset", "RectangularOffset"};

}  // namespace

bool IsValuePrimitive(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

std::string_view PrimitiveName(PrimitiveType type) {
    if (type == PrimitiveType::String) return "String";
    const PrimitiveInfo* p = Find(type);
    return p ? p->name : "?";
}

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) {
    for (auto& p : kPrimitives)
        if (p.name == name && p.type != PrimitiveType::Null) return p.type;
    return std::nullopt;
}

int PrimitiveMinSize(PrimitiveType type) {
    const PrimitiveInfo* p = Find(type);
    return p ? p->minSize : 1;
}

bool HasOffsets(ArrayShape shape) {
    return shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
           shape == ArrayShape::RectangularOffset;
}

std::string_view ArrayShapeName(ArrayShape shape) {
    auto i = size_t(shape);
    return i < kShapeNames.size() ? kShapeNames[i] : "?";
}

std::optional<ArrayShape> ArrayShapeFromName(std::string_view name) {
    for (size_t i = 0; i < kShapeNames.size(); ++i)
        if (kShapeNames[i] == name) return ArrayShape(i);
    return std::nullopt;
}

std::string Printable(std::string_view text) {
    constexpr size_t kMax = 80;
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= kMax && (c & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        out.push_back(c < 0x20 || c == 0x7F ? '?' : char(c));
    }
    return out;
}

std::string Describe(const MemberType& type) {
    switch (type.kind) {
        case BinaryType::Primitive:
            return std::string(PrimitiveName(type.primitive));
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass " + type.className;
        case BinaryType::Class:
            return "Class " + type.className;
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveName(type.primitive)) + "[]";
    }
    return "?";
}

}  // namespace Lyren::Nrbf
