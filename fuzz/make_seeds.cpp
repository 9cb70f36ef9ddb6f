// Writes a small seed corpus for the reader fuzzer into the folder given: a world-like save,
// the standard shapes, every primitive, the array shapes and a top-level string.
#include <cstdio>
#include <string>
#include <vector>

#include "progress/nrbf/Files.h"
#include "progress/nrbf/Shapes.h"

namespace {

using namespace Lyren::Nrbf;

Value World() {
    ShapeBuilder shapes;
    std::string lib(kGameLibrary);
    ClassPtr block = shapes.Class(
        "Lyren.Block", lib,
        {{"pos", MemberType::Class(std::string(kVec2iTypeName), std::string(kEngineLibrary))},
         {"kind", MemberType::Class("Lyren.Block+Kind", lib)}});
    TypeRef screenRef = TypeRef::Class("Lyren.Screen", lib);
    ClassPtr screen =
        shapes.Class("Lyren.Screen", lib, {{"blocks", MemberType::Class("Lyren.Block[]", lib)}});
    std::vector<Value> screens;
    for (int s = 0; s < 2; ++s) {
        std::vector<Value> blocks;
        for (int i = 0; i < 6; ++i)
            blocks.push_back(NewObject(
                block, {shapes.Vec2i({i, s}), shapes.Enum("Lyren.Block+Kind", lib, i % 4)}));
        blocks.push_back(Value());
        screens.push_back(
            NewObject(screen, {NewArray(MemberType::Class("Lyren.Block", lib), blocks)}));
    }
    auto i32 = TypeRef::Primitive(PrimitiveType::Int32);
    ClassPtr save = shapes.Class(
        "SaveData", lib,
        {{"screens", MemberType::SystemClass(ListTypeName(screenRef))},
         {"names", MemberType::SystemClass(ListTypeName(TypeRef::String()))},
         {"counts", MemberType::SystemClass(DictionaryTypeName(TypeRef::String(), i32))},
         {"empty", MemberType::SystemClass(DictionaryTypeName(TypeRef::String(), i32))},
         {"posX", MemberType::Primitive(PrimitiveType::Single)}});
    return NewObject(
        save, {shapes.List(screenRef, screens), shapes.List(TypeRef::String(), {"a", "a", Value()}),
               shapes.Dictionary(TypeRef::String(), i32, {{"k", Primitive::Int32(3)}}),
               shapes.Dictionary(TypeRef::String(), i32, {}), Primitive::Single(0.5f)});
}

Value Primitives() {
    std::vector<Value> values{
        Primitive::Boolean(true),   Primitive::Byte(7),      Primitive::SByte(-7),
        Primitive::Char(u'\u20ac'), Primitive::Int16(-2),    Primitive::UInt16(2),
        Primitive::Int32(-3),       Primitive::UInt32(3),    Primitive::Int64(-4),
        Primitive::UInt64(4),       Primitive::Single(1.5f), Primitive::Double(2.5),
        Primitive::TimeSpan(5),     Primitive::DateTime(6),  Decimal{"7.25"}};
    std::vector<Member> members;
    std::vector<Value> boxed;
    for (size_t i = 0; i < values.size(); ++i) {
        PrimitiveType t =
            values[i].AsDecimal() ? PrimitiveType::Decimal : values[i].AsPrimitive()->type;
        members.push_back({"p" + std::to_string(i), MemberType::Primitive(t)});
    }
    members.push_back({"boxed", MemberType::ObjectArray()});
    values.push_back(NewArray(MemberType::Object(), values));
    return NewObject(MakeClass("Lyren.All", std::string(kGameLibrary), members), values);
}

Value Arrays() {
    auto grid = std::make_shared<Array>();
    grid->shape = ArrayShape::RectangularOffset;
    grid->element = MemberType::String();
    grid->lengths = {2, 2};
    grid->lowerBounds = {1, -1};
    grid->items = {"a", Value(), "c", "a"};
    auto jagged = std::make_shared<Array>();
    jagged->shape = ArrayShape::Jagged;
    jagged->element = MemberType::PrimitiveArray(PrimitiveType::Char);
    jagged->lengths = {2};
    jagged->items = {NewArray(MemberType::Primitive(PrimitiveType::Char), {Primitive::Char(u'x')}),
                     Value()};
    return NewArray(MemberType::Object(), {grid, jagged, grid});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    struct {
        const char* name;
        Value value;
    } seeds[] = {{"world.dat", World()},
                 {"primitives.dat", Primitives()},
                 {"arrays.dat", Arrays()},
                 {"string.dat", std::string("just a string")}};
    for (auto& s : seeds) {
        Status st = SaveValue(dir + "/" + s.name, s.value);
        if (!st) {
            std::fprintf(stderr, "make_seeds: %s\n", st.error.c_str());
            return 1;
        }
    }
    return 0;
}
