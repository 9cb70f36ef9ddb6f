// The platform's list, dictionary, enumeration and vector shapes, and reading files whose
// libraries are named by another program.
#include <gtest/gtest.h>

#include "progress/nrbf/Fields.h"
#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"

namespace Lyren::Nrbf {
namespace {

const std::string kLib(kGameLibrary);
const std::string kStringName =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

Value RoundTrip(const Value& v, const ReadOptions& options = {}) {
    auto bytes = Writer().Write(v);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    auto back = Reader(options).Read(bytes.value());
    EXPECT_TRUE(back.ok()) << back.error();
    return back ? back.value() : Value();
}

TEST(NrbfShapes, ListGrowsLikeThePlatformsList) {
    ShapeBuilder shapes;
    std::vector<Value> five;
    for (int i = 0; i < 5; ++i) five.push_back(Primitive::Int32(i * 10));
    Value list = shapes.List(TypeRef::Primitive(PrimitiveType::Int32), five);
    Object* o = list.AsObject();
    EXPECT_EQ(o->ClassName(),
              "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
              "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
    EXPECT_EQ(o->cls->members[0].type, MemberType::PrimitiveArray(PrimitiveType::Int32));
    EXPECT_EQ(o->Find("_items")->AsArray()->items.size(), 8u);
    EXPECT_EQ(o->Find("_items")->AsArray()->items[7], Value(Primitive::Int32(0)));
    EXPECT_EQ(o->Find("_version")->AsPrimitive()->AsInt64(), 5);

    Value back = RoundTrip(list);
    auto read = ReadList(back);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().size(), 5u);
    EXPECT_EQ(read.value()[4], Value(Primitive::Int32(40)));

    Value screens = shapes.List(TypeRef::Class("Lyren.Screen", kLib), {});
    EXPECT_EQ(screens.AsObject()->cls->members[0].type, MemberType::Class("Lyren.Screen[]", kLib));
    EXPECT_TRUE(ReadList(RoundTrip(screens)).value().empty());
}

TEST(NrbfShapes, ListReadingChecksItsShape) {
    ShapeBuilder shapes;
    Value list = shapes.List(TypeRef::String(), {"a"});
    list.AsObject()->Find("_size")->data = Primitive::Int32(5);
    EXPECT_FALSE(ReadList(list).ok());
    EXPECT_FALSE(ReadList(shapes.Enum("Lyren.K", kLib, 1)).ok());
    EXPECT_FALSE(ReadList(Value()).ok());
}

TEST(NrbfShapes, DictionaryLayoutNamesAndHashSize) {
    ShapeBuilder shapes;
    TypeRef worldData = TypeRef::Class("WorldSaveData", kLib);
    ClassPtr wsd = shapes.Class("WorldSaveData", kLib,
                                {{"bestTime", MemberType::Primitive(PrimitiveType::Single)}});
    Value dict = shapes.Dictionary(TypeRef::String(), worldData,
                                   {{"w1", NewObject(wsd, {Primitive::Single(1.5f)})},
                                    {"w2", NewObject(wsd, {Primitive::Single(0)})}});
    Object* o = dict.AsObject();
    std::string args = "[[" + kStringName + "],[WorldSaveData, " + kLib + "]]";
    EXPECT_EQ(o->ClassName(), "System.Collections.Generic.Dictionary`2" + args);
    ASSERT_EQ(o->cls->members.size(), 4u);
    EXPECT_EQ(o->cls->members[0].name, "Version");
    EXPECT_EQ(o->cls->members[1].type,
              MemberType::SystemClass("System.Collections.Generic.GenericEqualityComparer`1[[" +
                                      kStringName + "]]"));
    EXPECT_EQ(o->cls->members[2].name, "HashSize");
    EXPECT_EQ(o->cls->members[3].type,
              MemberType::SystemClass("System.Collections.Generic.KeyValuePair`2" + args + "[]"));
    EXPECT_EQ(o->Find("HashSize")->AsPrimitive()->AsInt64(), 3);

    Value back = RoundTrip(dict);
    auto entries = ReadDictionary(back);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries.value().size(), 2u);
    EXPECT_EQ(*entries.value()[1].first->AsString(), "w2");
    EXPECT_FLOAT_EQ(entries.value()[0].second->AsObject()->values[0].AsPrimitive()->AsSingle(),
                    1.5f);

    Value empty = shapes.Dictionary(TypeRef::String(), worldData, {});
    EXPECT_EQ(empty.AsObject()->cls->members.size(), 3u);  // no table yet: no KeyValuePairs
    EXPECT_TRUE(ReadDictionary(RoundTrip(empty)).value().empty());
}

TEST(NrbfShapes, HashSizeFollowsThePlatformsGrowth) {
    std::pair<int, int> table[] = {{0, 0},
                                   {1, 3},
                                   {3, 3},
                                   {4, 7},
                                   {7, 7},
                                   {8, 17},
                                   {18, 37},
                                   {38, 89},
                                   {90, 197},
                                   {198, 431},
                                   {432, 919},
                                   {920, 1931},
                                   {7199370, 11998949}};
    for (auto [count, size] : table) EXPECT_EQ(DictionaryHashSize(count), size) << count;
}

TEST(NrbfShapes, DictionariesShareTheDefaultComparer) {
    ShapeBuilder shapes;
    auto i32 = TypeRef::Primitive(PrimitiveType::Int32);
    Value a = shapes.Dictionary(TypeRef::String(), i32, {{"x", Primitive::Int32(1)}});
    Value b = shapes.Dictionary(TypeRef::String(), i32, {});
    Value c = shapes.Dictionary(i32, i32, {{Primitive::Int32(4), Primitive::Int32(1)}});
    EXPECT_EQ(a.AsObject()->values[1].AsObject(), b.AsObject()->values[1].AsObject());
    EXPECT_EQ(c.AsObject()->Find("Comparer")->AsObject()->ClassName(),
              "System.Collections.Generic.GenericEqualityComparer`1[[System.Int32, mscorlib, "
              "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");

    Value both = NewArray(MemberType::Object(), {a, b});
    std::string bytes = Writer().Write(both).value();
    std::string comparer = "GenericEqualityComparer`1";
    size_t first = bytes.find(comparer);
    ASSERT_NE(first, std::string::npos);
    // Named in the two dictionaries' member types and once as its own record.
    int count = 0;
    for (size_t at = bytes.find(comparer); at != std::string::npos;
         at = bytes.find(comparer, at + 1))
        ++count;
    EXPECT_EQ(count, 3);
}

TEST(NrbfShapes, DictionaryWithRepeatedKeyFails) {
    ShapeBuilder shapes;
    auto i32 = TypeRef::Primitive(PrimitiveType::Int32);
    Value d = shapes.Dictionary(TypeRef::String(), i32,
                                {{"x", Primitive::Int32(1)}, {"x", Primitive::Int32(2)}});
    auto r = ReadDictionary(d);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("duplicate"), std::string::npos);
}

TEST(NrbfShapes, EnumsAndVectorsKeepNegativeValues) {
    ShapeBuilder shapes;
    Value kind = shapes.Enum("Lyren.Block+Kind", kLib, -3);
    Value pos = shapes.Vec2i({-1, -1});
    EXPECT_EQ(kind.AsObject()->cls->members[0].name, "value__");
    EXPECT_EQ(pos.AsObject()->cls->members[0].name, "x");
    EXPECT_EQ(pos.AsObject()->cls->members[1].name, "y");
    EXPECT_EQ(ReadEnum(RoundTrip(kind)).value(), -3);
    EXPECT_EQ(ReadVec2i(RoundTrip(pos)).value(), eng::Vec2i(-1, -1));
    EXPECT_FALSE(ReadEnum(pos).ok());
    EXPECT_FALSE(ReadVec2i(kind).ok());
}

TEST(NrbfShapes, CanonicalNamesDropAssemblyQualifiers) {
    std::pair<const char*, const char*> cases[] = {
        {"Lyren.Block", "Lyren.Block"},
        {"Lyren.Block, Lyren, Version=1.0.0.0", "Lyren.Block"},
        {"Lyren.Block[]", "Lyren.Block[]"},
        {"System.Int32[,]", "System.Int32[,]"},
        {"System.Collections.Generic.List`1[[Lyren.Screen, Other, Version=0.0.0.0, "
         "Culture=neutral, "
         "PublicKeyToken=null]]",
         "System.Collections.Generic.List`1[[Lyren.Screen]]"},
        {"System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Collections."
         "Generic.List`1[[A, x]], mscorlib]][]",
         "System.Collections.Generic.Dictionary`2[[System.String],[System.Collections.Generic."
         "List`1[[A]]]][]"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(CanonicalTypeName(in), out) << in;
}

TEST(NrbfShapes, FileFromAnotherProgramLoadsByTypeName) {
    // The same classes under another library name, as the platform's own formatter would write
    // them for a program whose assembly is called differently.
    std::string other = "GameAssembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    ShapeBuilder shapes;
    TypeRef blockRef = TypeRef::Class("Lyren.Block", other);
    ClassPtr block = shapes.Class("Lyren.Block", other,
                                  {{"pos", MemberType::Class("Some.Vector2Int", "Engine.Core")},
                                   {"kind", MemberType::Class("Lyren.Block+Kind", other)}});
    Value blocks = shapes.List(
        blockRef, {NewObject(block, {shapes.Vec2i({2, 5}, "Some.Vector2Int", "Engine.Core"),
                                     shapes.Enum("Lyren.Block+Kind", other, 1)})});
    std::string bytes = Writer().Write(blocks).value();

    KnownTypes known;
    known.Add(ListTypeName(TypeRef::Class("Lyren.Block", kLib)));
    known.Add("Lyren.Block");
    known.Add("Lyren.Block+Kind");
    known.Add("Some.Vector2Int");
    auto r = Reader({.knownTypes = &known}).Read(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    auto items = ReadList(r.value());
    ASSERT_TRUE(items.ok());
    Fields f(items.value()[0], "Lyren.Block, Lyren");
    EXPECT_EQ(f.Vec2i("pos"), eng::Vec2i(2, 5));
    EXPECT_EQ(f.Enum("kind"), 1);
    EXPECT_TRUE(f.ok()) << f.error();
}

TEST(NrbfShapes, FieldsKeepTheFirstProblem) {
    ClassPtr c = MakeClass(
        "Lyren.C", kLib,
        {{"n", MemberType::Primitive(PrimitiveType::Int32)}, {"s", MemberType::String()}});
    Value v = NewObject(c, {Primitive::Int32(4), Value()});
    Fields ok(v, "Lyren.C");
    bool isNull = false;
    EXPECT_EQ(ok.Int32("n"), 4);
    EXPECT_EQ(ok.String("s", &isNull), "");
    EXPECT_TRUE(isNull);
    EXPECT_TRUE(ok.ok());

    Fields wrong(v, "Lyren.C");
    EXPECT_EQ(wrong.Single("n"), 0.f);
    EXPECT_EQ(wrong.Int32("missing"), 0);
    EXPECT_NE(wrong.error().find("Lyren.C.n is not Single"), std::string::npos) << wrong.error();

    EXPECT_FALSE(Fields(v, "Lyren.D").ok());
    EXPECT_FALSE(Fields(Value(), "Lyren.C").ok());
}

}  // namespace
}  // namespace Lyren::Nrbf
