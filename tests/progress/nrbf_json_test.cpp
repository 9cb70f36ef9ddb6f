// The JSON form round-trips everything the value model holds and rejects what it cannot place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "progress/nrbf/Json.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"

namespace Lyren::Nrbf {
namespace {

Value RichValue() {
    ShapeBuilder shapes;
    std::string lib(kGameLibrary);
    std::vector<Member> members;
    std::vector<Value> values;
    auto add = [&](const char* name, MemberType type, Value v) {
        members.push_back({name, std::move(type)});
        values.push_back(std::move(v));
    };
    auto prim = [&](const char* name, Value v) {
        PrimitiveType t = v.AsDecimal() ? PrimitiveType::Decimal : v.AsPrimitive()->type;
        add(name, MemberType::Primitive(t), std::move(v));
    };
    prim("b", Primitive::Boolean(true));
    prim("u8", Primitive::Byte(200));
    prim("i8", Primitive::SByte(-5));
    prim("c", Primitive::Char(u'\u00e9'));
    prim("lone", Primitive::Char(char16_t(0xDC00)));
    prim("i16", Primitive::Int16(-300));
    prim("u16", Primitive::UInt16(60000));
    prim("i32", Primitive::Int32(std::numeric_limits<int32_t>::min()));
    prim("u32", Primitive::UInt32(4000000000u));
    prim("i64", Primitive::Int64(std::numeric_limits<int64_t>::min()));
    prim("u64", Primitive::UInt64(std::numeric_limits<uint64_t>::max()));
    prim("f", Primitive::Single(0.1f));
    prim("negzero", Primitive::Single(-0.0f));
    prim("inf", Primitive::Double(std::numeric_limits<double>::infinity()));
    prim("nan", Primitive::Double(std::numeric_limits<double>::quiet_NaN()));
    prim("d", Primitive::Double(1.0 / 3));
    prim("nanbits", Primitive{PrimitiveType::Single, 0x7FC00001u});
    prim("ts", Primitive::TimeSpan(-1));
    prim("dt", Primitive::DateTime(0x8000000000000001ull));
    prim("dec", Decimal{"0.0001"});
    add("boxed", MemberType::Object(), Primitive::UInt16(7));
    add("boxedDecimal", MemberType::Object(), Decimal{"5"});
    add("text", MemberType::String(), "h\u00e9llo \"quoted\"");
    add("none", MemberType::String(), Value());
    ObjectPtr shared = shapes.Enum("Lyren.Kind", lib, 3);
    shared->valueType = false;  // shared by reference, as a boxed enum would be
    add("kinds", MemberType::ObjectArray(),
        NewArray(MemberType::Object(), {shared, shared, Value()}));
    add("list", MemberType::SystemClass(ListTypeName(TypeRef::String())),
        shapes.List(TypeRef::String(), {"a", "b", "c"}));
    add("pos", MemberType::Class("eng.Vec2i", std::string(kEngineLibrary)), shapes.Vec2i({-2, 7}));
    auto grid = std::make_shared<Array>();
    grid->shape = ArrayShape::RectangularOffset;
    grid->element = MemberType::Primitive(PrimitiveType::Int32);
    grid->lengths = {1, 2};
    grid->lowerBounds = {3, -1};
    grid->items = {Primitive::Int32(1), Primitive::Int32(2)};
    add("grid", MemberType::Object(), grid);
    return NewObject(MakeClass("Lyren.Rich", lib, std::move(members)), std::move(values));
}

TEST(NrbfJson, RoundTripIsLossless) {
    Value v = RichValue();
    Json j = ToJson(v);
    auto back = FromJson(Json::parse(j.dump(2)));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), v);
    // Sharing survives too, so both give the same file.
    EXPECT_EQ(Writer().Write(back.value()).value(), Writer().Write(v).value());
    Array* kinds = back.value().AsObject()->Find("kinds")->AsArray();
    EXPECT_EQ(kinds->items[0].AsObject(), kinds->items[1].AsObject());
}

TEST(NrbfJson, PrimitivesReadAsPlainJsonWhereTheirTypeIsDeclared) {
    Json j = ToJson(RichValue());
    const Json& m = j["members"];
    EXPECT_EQ(j["class"], "Lyren.Rich");
    EXPECT_EQ(m["i32"], std::numeric_limits<int32_t>::min());
    EXPECT_EQ(m["c"], "\u00e9");
    EXPECT_EQ(m["lone"], 0xDC00);
    EXPECT_EQ(m["nan"], "NaN");
    EXPECT_EQ(m["nanbits"], "NaN:0x7fc00001");
    EXPECT_EQ(m["dec"], "0.0001");
    EXPECT_EQ(m["boxed"], Json({{"UInt16", 7}}));
    EXPECT_EQ(j["types"]["pos"]["class"], "eng.Vec2i");
    EXPECT_EQ(m["pos"]["members"]["y"], 7);
    EXPECT_TRUE(m["kinds"]["items"][0].contains("id"));
    EXPECT_EQ(m["kinds"]["items"][1], Json({{"ref", 1}}));
}

TEST(NrbfJson, RejectsWhatItCannotPlace) {
    std::pair<const char*, const char*> cases[] = {
        {R"(5)", "needs its type"},
        {R"({"class":"C","members":{"n":1},"types":{}})", "do not match"},
        {R"({"class":"C","members":{"n":1},"types":{"n":"Int33"}})", "unknown type"},
        {R"({"class":"C","members":{"n":300},"types":{"n":"Byte"}})", "not a Byte"},
        {R"({"class":"C","members":{"n":"ab"},"types":{"n":"Char"}})", "not one Char"},
        {R"({"ref":4})", "not defined"},
        {R"({"array":"String","items":[{"Int32":1}],"shape":"Triangle"})", "shape"},
        {R"({"what":1})", "cannot tell"},
    };
    for (auto [text, message] : cases) {
        auto r = FromJson(Json::parse(text));
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error().find(message), std::string::npos) << text << ": " << r.error();
    }
}

}  // namespace
}  // namespace Lyren::Nrbf
