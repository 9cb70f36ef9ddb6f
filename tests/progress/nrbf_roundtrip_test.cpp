// Writing then reading gives back the same values: every primitive type in each of the three
// places a primitive can sit, every array shape, shared objects, and the record kinds the writer
// itself never produces (ClassWithMembers with types from the known list, forward references).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"
#include "progress/nrbf_test_util.h"

namespace Lyren::Nrbf {
namespace {

using nrbf_test::Bytes;

Value RoundTrip(const Value& v, const ReadOptions& options = {}) {
    auto bytes = Writer().Write(v);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    if (!bytes) return {};
    auto back = Reader(options).Read(bytes.value());
    EXPECT_TRUE(back.ok()) << back.error();
    return back ? back.value() : Value();
}

struct Sample {
    const char* name;
    Value value;
};

std::vector<Sample> EveryPrimitive() {
    return {
        {"bool", Primitive::Boolean(true)},
        {"byte", Primitive::Byte(255)},
        {"sbyte", Primitive::SByte(-128)},
        {"char ascii", Primitive::Char(u'A')},
        {"char two bytes", Primitive::Char(u'\u00e9')},
        {"char three bytes", Primitive::Char(u'\u20ac')},
        {"int16", Primitive::Int16(std::numeric_limits<int16_t>::min())},
        {"uint16", Primitive::UInt16(65535)},
        {"int32", Primitive::Int32(std::numeric_limits<int32_t>::min())},
        {"uint32", Primitive::UInt32(0xFFFFFFFFu)},
        {"int64", Primitive::Int64(std::numeric_limits<int64_t>::min())},
        {"uint64", Primitive::UInt64(std::numeric_limits<uint64_t>::max())},
        {"single", Primitive::Single(-0.1f)},
        {"single negative zero", Primitive::Single(-0.0f)},
        {"single nan", Primitive::Single(std::nanf(""))},
        {"double", Primitive::Double(6.02214076e23)},
        {"double infinity", Primitive::Double(-std::numeric_limits<double>::infinity())},
        {"timespan", Primitive::TimeSpan(-864000000000)},
        {"datetime utc", Primitive::DateTime((uint64_t(1) << 62) | 637000000000000000ull)},
        {"decimal", Decimal{"-12.50"}},
    };
}

PrimitiveType TypeOf(const Value& v) {
    return v.AsDecimal() ? PrimitiveType::Decimal : v.AsPrimitive()->type;
}

TEST(NrbfRoundTrip, EveryPrimitiveAsMemberBoxedAndInArrays) {
    for (auto& s : EveryPrimitive()) {
        PrimitiveType t = TypeOf(s.value);
        ClassPtr holder = MakeClass("Lyren.Holder", "Lyren",
                                    {{"typed", MemberType::Primitive(t)},
                                     {"boxed", MemberType::Object()},
                                     {"array", MemberType::PrimitiveArray(t)},
                                     {"objects", MemberType::ObjectArray()}});
        Value v = NewObject(
            holder, {s.value, s.value, NewArray(MemberType::Primitive(t), {s.value, s.value}),
                     NewArray(MemberType::Object(), {s.value, Value()})});
        EXPECT_EQ(RoundTrip(v), v) << s.name;
    }
}

TEST(NrbfRoundTrip, CharArraysKeepSurrogatePairs) {
    // U+1F600 as a UTF-16 pair: one four-byte UTF-8 sequence, two elements.
    Value v = NewArray(MemberType::Primitive(PrimitiveType::Char),
                       {Primitive::Char(u'a'), Primitive::Char(char16_t(0xD83D)),
                        Primitive::Char(char16_t(0xDE00)), Primitive::Char(u'\u00fc')});
    auto bytes = Writer().Write(v);
    ASSERT_TRUE(bytes.ok());
    EXPECT_NE(bytes.value().find("\xF0\x9F\x98\x80"), std::string::npos);
    EXPECT_EQ(RoundTrip(v), v);
}

TEST(NrbfRoundTrip, ArrayShapes) {
    auto make = [](ArrayShape shape, MemberType element, std::vector<int32_t> lengths,
                   std::vector<int32_t> bounds, std::vector<Value> items) {
        auto a = std::make_shared<Array>();
        a->shape = shape;
        a->element = std::move(element);
        a->lengths = std::move(lengths);
        a->lowerBounds = std::move(bounds);
        a->items = std::move(items);
        return Value(a);
    };
    auto i32 = [](int v) { return Value(Primitive::Int32(v)); };
    ClassPtr leaf =
        MakeClass("Lyren.Leaf", "Lyren", {{"n", MemberType::Primitive(PrimitiveType::Int32)}});
    Sample cases[] = {
        {"rectangular", make(ArrayShape::Rectangular, MemberType::Primitive(PrimitiveType::Int32),
                             {2, 3}, {}, {i32(1), i32(2), i32(3), i32(4), i32(5), i32(6)})},
        {"rectangular empty", make(ArrayShape::Rectangular, MemberType::String(), {0, 4}, {}, {})},
        {"offset",
         make(ArrayShape::SingleOffset, MemberType::String(), {3}, {5}, {"a", Value(), "c"})},
        {"rectangular offset",
         make(ArrayShape::RectangularOffset, MemberType::Object(), {1, 2}, {-1, 7}, {i32(9), "s"})},
        {"jagged of strings", make(ArrayShape::Jagged, MemberType::StringArray(), {2}, {},
                                   {NewArray(MemberType::String(), {"x"}), Value()})},
        {"class elements",
         make(ArrayShape::Single, MemberType::Class("Lyren.Leaf", "Lyren"), {3}, {},
              {NewObject(leaf, {i32(1)}), Value(), NewObject(leaf, {i32(2)})})},
        {"object elements",
         make(ArrayShape::Single, MemberType::Object(), {3}, {},
              {"s", NewArray(MemberType::String(), {}), NewObject(leaf, {i32(3)})})},
    };
    for (auto& c : cases) EXPECT_EQ(RoundTrip(c.value), c.value) << c.name;
}

TEST(NrbfRoundTrip, SharedObjectsStaySharedAndStructsStayCopies) {
    ShapeBuilder shapes;
    ClassPtr leaf =
        MakeClass("Lyren.Leaf", "Lyren", {{"pos", MemberType::Class("eng.Vec2i", "LyrenEngine")}});
    ObjectPtr shared = NewObject(leaf, {shapes.Vec2i({-4, 9}, "eng.Vec2i", "LyrenEngine")});
    Value v = NewArray(MemberType::Class("Lyren.Leaf", "Lyren"), {shared, shared, Value()});

    Value back = RoundTrip(v);
    ASSERT_EQ(back, v);
    Array* a = back.AsArray();
    EXPECT_EQ(a->items[0].AsObject(), a->items[1].AsObject());
    EXPECT_TRUE(a->items[0].AsObject()->values[0].AsObject()->valueType);
    EXPECT_EQ(ReadVec2i(a->items[0].AsObject()->values[0]).value(), eng::Vec2i(-4, 9));
}

TEST(NrbfRoundTrip, StringsCanBeWrittenUnshared) {
    ClassPtr c =
        MakeClass("Lyren.C", "Lyren", {{"a", MemberType::String()}, {"b", MemberType::String()}});
    Value v = NewObject(c, {"same", "same"});
    auto shared = Writer().Write(v), separate = Writer({.shareEqualStrings = false}).Write(v);
    ASSERT_TRUE(shared.ok() && separate.ok());
    EXPECT_LT(shared.value().size(), separate.value().size());
    EXPECT_EQ(Reader().Read(separate.value()).value(), v);
}

TEST(NrbfRoundTrip, ForwardReferencesAndClassWithMembersFromTheKnownList) {
    // The root refers to object 2 before it appears; object 2 leaves its member types out,
    // and the known list supplies them; a library record sits between two members.
    Bytes b;
    b.Header().U8(12).I32(7).Str("Lyren");
    b.U8(5).I32(1).Str("Lyren.Root").I32(2).Str("child").Str("text").U8(4).U8(1);
    b.Str("Lyren.Child").I32(7).I32(7);
    b.U8(9).I32(2).U8(12).I32(8).Str("Other").U8(6).I32(3).Str("hello");
    b.U8(3).I32(2).Str("Lyren.Child").I32(2).Str("n").Str("tag").I32(8);
    b.I32(42).U8(9).I32(3);
    b.End();

    KnownTypes known;
    known.Add("Lyren.Root");
    known.Add("Lyren.Child",
              {{"n", MemberType::Primitive(PrimitiveType::Int32)}, {"tag", MemberType::String()}});
    auto r = Reader({.knownTypes = &known}).Read(b.s);
    ASSERT_TRUE(r.ok()) << r.error();
    Object* root = r.value().AsObject();
    Object* child = root->Find("child")->AsObject();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->cls->library, "Other");
    EXPECT_EQ(child->Find("n")->AsPrimitive()->AsInt64(), 42);
    EXPECT_EQ(*child->Find("tag")->AsString(), "hello");
    EXPECT_EQ(*root->Find("text")->AsString(), "hello");

    // Without the list, the member types of the child are unknown.
    auto bare = Reader().Read(b.s);
    ASSERT_FALSE(bare.ok());
    EXPECT_NE(bare.error().find("without member types"), std::string::npos) << bare.error();
}

TEST(NrbfRoundTrip, TopLevelStringRoot) {
    Value v = std::string("just text");
    EXPECT_EQ(RoundTrip(v), v);
}

}  // namespace
}  // namespace Lyren::Nrbf
