// Writing and reading a save the size of a 40-screen world: 40 screens of 180 blocks, each block
// an object with an integer vector and a kind enumeration. Target: under 2 ms each way.
#include <benchmark/benchmark.h>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"

namespace {

using namespace Lyren::Nrbf;

Value WorldSave(int screenCount) {
    ShapeBuilder shapes;
    const std::string lib(kGameLibrary);
    auto i32 = MemberType::Primitive(PrimitiveType::Int32);
    auto vec = MemberType::Class(std::string(kVec2iTypeName), std::string(kEngineLibrary));
    ClassPtr block = shapes.Class(
        "Lyren.Block", lib, {{"pos", vec}, {"kind", MemberType::Class("Lyren.Block+Kind", lib)}});
    ClassPtr screen = shapes.Class(
        "Lyren.Screen", lib,
        {{"blocks", MemberType::Class("Lyren.Block[]", lib)}, {"width", i32}, {"height", i32}});
    TypeRef screenRef = TypeRef::Class("Lyren.Screen", lib);
    ClassPtr world =
        shapes.Class("Lyren.World", lib,
                     {{"name", MemberType::String()},
                      {"id", MemberType::String()},
                      {"author", MemberType::String()},
                      {"screens", MemberType::SystemClass(ListTypeName(screenRef))},
                      {"environment", MemberType::Class("Lyren.Environment+kind", lib)},
                      {"startingAltitude", i32}});
    ClassPtr save = shapes.Class("SaveData", lib,
                                 {{"version", i32},
                                  {"world", MemberType::Class("Lyren.World", lib)},
                                  {"screenIndex", i32},
                                  {"posX", MemberType::Primitive(PrimitiveType::Single)},
                                  {"jumps", i32}});

    std::vector<Value> screens;
    for (int s = 0; s < screenCount; ++s) {
        std::vector<Value> blocks;
        blocks.reserve(180);
        for (int i = 0; i < 180; ++i)
            blocks.push_back(
                NewObject(block, {shapes.Vec2i({i % 10, i / 10}),
                                  shapes.Enum("Lyren.Block+Kind", lib, (i * 7 + s) % 4)}));
        screens.push_back(
            NewObject(screen, {NewArray(MemberType::Class("Lyren.Block", lib), std::move(blocks)),
                               Primitive::Int32(10), Primitive::Int32(18)}));
    }
    Value w =
        NewObject(world, {"Tower", "3f2a9c1e-guid", "", shapes.List(screenRef, std::move(screens)),
                          shapes.Enum("Lyren.Environment+kind", lib, 1), Primitive::Int32(0)});
    return NewObject(save, {Primitive::Int32(0), w, Primitive::Int32(12), Primitive::Single(0.88f),
                            Primitive::Int32(345)});
}

void BM_WriteWorldSave(benchmark::State& state) {
    Value v = WorldSave(40);
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = Writer().Write(v);
        size = bytes.value().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_WriteWorldSave)->Unit(benchmark::kMillisecond);

void BM_ReadWorldSave(benchmark::State& state) {
    std::string bytes = Writer().Write(WorldSave(40)).value();
    Reader reader;  // as the game keeps one, reusing its tables
    for (auto _ : state) {
        auto v = reader.Read(bytes);
        if (!v) state.SkipWithError(v.error().c_str());
        benchmark::DoNotOptimize(v);
        // Freeing the tree is the caller's business, later; keep it out of the figure.
        state.PauseTiming();
        v = Result<Value>::Fail("done");
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadWorldSave)->Unit(benchmark::kMillisecond);

}  // namespace
