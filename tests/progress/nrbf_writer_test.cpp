// The writer against streams written out by hand from the format's record layouts and the
// formatter's rules: libraries before first use, ids from one counter, structs inline with
// negative ids, ClassWithId for repeated classes, shared strings by reference, null runs.
#include <gtest/gtest.h>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"
#include "progress/nrbf_test_util.h"

namespace Lyren::Nrbf {
namespace {

using nrbf_test::Bytes;
using nrbf_test::Hex;

const MemberType kInt32 = MemberType::Primitive(PrimitiveType::Int32);

std::string WriteOrDie(const Value& v) {
    auto r = Writer().Write(v);
    EXPECT_TRUE(r.ok()) << r.error();
    return r ? r.value() : std::string();
}

TEST(NrbfWriter, ClassWithPrimitivesStringAndStructsMatchesHandWrittenBytes) {
    ShapeBuilder shapes;
    ClassPtr point = MakeClass("Lyren.Point", "Lyren",
                               {{"x", kInt32},
                                {"name", MemberType::String()},
                                {"ok", MemberType::Primitive(PrimitiveType::Boolean)},
                                {"kind", MemberType::Class("Lyren.Point+Kind", "Lyren")},
                                {"pos", MemberType::Class("eng.Vec2i", "LyrenEngine")}});
    Value root = NewObject(point, {Primitive::Int32(7), "tip", Primitive::Boolean(true),
                                   shapes.Enum("Lyren.Point+Kind", "Lyren", 2),
                                   shapes.Vec2i({-1, 3}, "eng.Vec2i", "LyrenEngine")});

    Bytes want;
    want.Header();
    want.U8(12).I32(2).Str("Lyren");        // the root's library
    want.U8(12).I32(3).Str("LyrenEngine");  // a member's library, before the record holding it
    want.U8(5).I32(1).Str("Lyren.Point").I32(5);
    want.Str("x").Str("name").Str("ok").Str("kind").Str("pos");
    want.U8(0).U8(1).U8(0).U8(4).U8(4);
    want.U8(8).U8(1).Str("Lyren.Point+Kind").I32(2).Str("eng.Vec2i").I32(3);
    want.I32(2);
    want.I32(7);                   // x
    want.U8(6).I32(4).Str("tip");  // name
    want.U8(1);                    // ok
    want.U8(5).I32(-5).Str("Lyren.Point+Kind").I32(1).Str("value__").U8(0).U8(8).I32(2);
    want.I32(2);  // kind, inline
    want.U8(5).I32(-6).Str("eng.Vec2i").I32(2).Str("x").Str("y").U8(0).U8(0).U8(8).U8(8).I32(3);
    want.I32(-1).I32(3);  // pos, inline
    want.End();

    std::string got = WriteOrDie(root);
    EXPECT_EQ(Hex(got), Hex(want.s));
    auto read = Reader().Read(want.s);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), root);
}

TEST(NrbfWriter, RepeatedClassesQueuedObjectsAndSharedStrings) {
    ClassPtr leaf = MakeClass("Lyren.Leaf", "Lyren", {{"name", MemberType::String()}});
    auto leafType = MemberType::Class("Lyren.Leaf", "Lyren");
    ClassPtr pair = MakeClass("Lyren.Pair", "Lyren",
                              {{"first", leafType},
                               {"second", leafType},
                               {"third", leafType},
                               {"label", MemberType::String()},
                               {"again", MemberType::String()},
                               {"none", leafType}});
    Value root = NewObject(pair, {NewObject(leaf, {"hi"}), NewObject(leaf, {"x"}),
                                  NewObject(leaf, {"new"}), "x", "x", Value()});

    Bytes want;
    want.Header().U8(12).I32(2).Str("Lyren");
    want.U8(5).I32(1).Str("Lyren.Pair").I32(6);
    want.Str("first").Str("second").Str("third").Str("label").Str("again").Str("none");
    want.U8(4).U8(4).U8(4).U8(1).U8(1).U8(4);
    for (int i = 0; i < 3; ++i) want.Str("Lyren.Leaf").I32(2);
    want.Str("Lyren.Leaf").I32(2).I32(2);
    // Objects get their ids when first referenced and are written after their holder.
    want.U8(9).I32(3).U8(9).I32(4).U8(9).I32(5);
    want.U8(6).I32(6).Str("x");
    want.U8(9).I32(6);  // the same string again
    want.U8(10);        // none
    want.U8(5).I32(3).Str("Lyren.Leaf").I32(1).Str("name").U8(1).I32(2);
    want.U8(6).I32(7).Str("hi");
    want.U8(1).I32(4).I32(3);  // ClassWithId
    // A repeated string still takes a number from the counter, so id 8 is never used.
    want.U8(9).I32(6);
    want.U8(1).I32(5).I32(3).U8(6).I32(9).Str("new");
    want.End();

    EXPECT_EQ(Hex(WriteOrDie(root)), Hex(want.s));
    auto read = Reader().Read(want.s);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), root);
}

TEST(NrbfWriter, NullRunsInOneDimensionalArrays) {
    std::vector<Value> items{Value(), "a", Value(), Value(), Value(), "b"};
    items.resize(items.size() + 300);
    Value root = NewArray(MemberType::String(), items);

    Bytes want;
    want.Header().U8(17).I32(1).I32(306);
    want.U8(10);  // a single null
    want.U8(6).I32(2).Str("a");
    want.U8(13).U8(3);  // ObjectNullMultiple256
    want.U8(6).I32(3).Str("b");
    want.U8(14).I32(300);  // ObjectNullMultiple
    want.End();
    EXPECT_EQ(Hex(WriteOrDie(root)), Hex(want.s));
}

TEST(NrbfWriter, JaggedArraysWriteEachNullAndPrimitiveArraysRaw) {
    auto inner = NewArray(MemberType::Primitive(PrimitiveType::Int16),
                          {Primitive::Int16(-2), Primitive::Int16(5)});
    auto jagged = std::make_shared<Array>();
    jagged->shape = ArrayShape::Jagged;
    jagged->element = MemberType::PrimitiveArray(PrimitiveType::Int16);
    jagged->lengths = {3};
    jagged->items = {Value(), inner, Value()};

    Bytes want;
    want.Header().U8(7).I32(1).U8(1).I32(1).I32(3).U8(7).U8(7);
    want.U8(10).U8(9).I32(2).U8(10);
    want.U8(15).I32(2).I32(2).U8(7).Raw(std::string("\xFE\xFF\x05\x00", 4));
    want.End();
    EXPECT_EQ(Hex(WriteOrDie(jagged)), Hex(want.s));
}

TEST(NrbfWriter, ListOfStringsAsThePlatformWritesIt) {
    ShapeBuilder shapes;
    Value list = shapes.List(TypeRef::String(), {"a", "b"});
    Bytes want;
    want.Header().U8(4).I32(1);
    want.Str(
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
    want.I32(3).Str("_items").Str("_size").Str("_version").U8(6).U8(0).U8(0).U8(8).U8(8);
    want.U8(9).I32(2).I32(2).I32(2);
    want.U8(17).I32(2).I32(4).U8(6).I32(3).Str("a").U8(6).I32(4).Str("b").U8(13).U8(2);
    want.End();
    EXPECT_EQ(Hex(WriteOrDie(list)), Hex(want.s));
}

TEST(NrbfWriter, RefusesValuesThatContradictTheirTypes) {
    ClassPtr c = MakeClass("Lyren.C", "Lyren", {{"n", kInt32}, {"s", MemberType::String()}});
    struct Case {
        const char* name;
        Value root;
        const char* message;
    } cases[] = {
        {"primitive of another type", NewObject(c, {Primitive::Single(1), "s"}), "Lyren.C.n"},
        {"null primitive", NewObject(c, {Value(), "s"}), "Lyren.C.n"},
        {"non-string in a string member", NewObject(c, {Primitive::Int32(1), Primitive::Int32(2)}),
         "Lyren.C.s"},
        {"too few values", NewObject(c, {Primitive::Int32(1)}), "1 values for 2 members"},
        {"class without library",
         NewObject(MakeClass("Lyren.D", "Lyren", {{"c", MemberType::Class("Lyren.C", "")}}),
                   {Value()}),
         "without its library"},
        {"primitive root", Primitive::Int32(3), "root"},
        {"array lengths off",
         [] {
             auto a = NewArray(MemberType::String(), {"a"});
             a->lengths = {2};
             return Value(a);
         }(),
         "lengths"},
    };
    for (auto& k : cases) {
        auto r = Writer().Write(k.root);
        ASSERT_FALSE(r.ok()) << k.name;
        EXPECT_NE(r.error().find(k.message), std::string::npos) << k.name << ": " << r.error();
    }
}

}  // namespace
}  // namespace Lyren::Nrbf
