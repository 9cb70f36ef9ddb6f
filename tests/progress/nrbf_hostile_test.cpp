// Damaged and hostile streams fail with one message and no crash: truncation anywhere, lengths
// beyond the file, cycles, ids used twice, records of the wrong kind, unknown records, nesting
// beyond the limit, and files that would need far more memory than their size.
#include <gtest/gtest.h>
#include <malloc.h>

#include <random>

#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Shapes.h"
#include "progress/nrbf/Writer.h"
#include "progress/nrbf_test_util.h"

namespace Lyren::Nrbf {
namespace {

using nrbf_test::Bytes;

// Root class "Lyren.Node" with members a (Class Lyren.Node) and s (String).
Bytes NodeHeader(int32_t id = 1) {
    Bytes b;
    b.Header(id).U8(12).I32(2).Str("Lyren");
    return b;
}

Bytes& NodeRecord(Bytes& b, int32_t id) {
    return b.U8(5)
        .I32(id)
        .Str("Lyren.Node")
        .I32(2)
        .Str("a")
        .Str("s")
        .U8(4)
        .U8(1)
        .Str("Lyren.Node")
        .I32(2)
        .I32(2);
}

std::string ValidStream() {
    ShapeBuilder shapes;
    ClassPtr block =
        shapes.Class("Lyren.Block", std::string(kGameLibrary),
                     {{"pos", MemberType::Class("eng.Vec2i", std::string(kEngineLibrary))},
                      {"kind", MemberType::Class("Lyren.Block+Kind", std::string(kGameLibrary))},
                      {"name", MemberType::String()}});
    std::vector<Value> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(
            NewObject(block, {shapes.Vec2i({i, -i}),
                              shapes.Enum("Lyren.Block+Kind", std::string(kGameLibrary), i % 3),
                              i % 2 ? Value("odd") : Value()}));
    std::vector<std::pair<Value, Value>> entries{{"k1", Primitive::Int32(1)},
                                                 {"k2", Primitive::Int32(2)}};
    ClassPtr root = shapes.Class(
        "Lyren.Root", std::string(kGameLibrary),
        {{"blocks", TypeRef::Class("Lyren.Block", std::string(kGameLibrary)).ArrayOf()},
         {"map", MemberType::SystemClass(DictionaryTypeName(
                     TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32)))},
         {"d", MemberType::Primitive(PrimitiveType::Decimal)}});
    Value v = NewObject(
        root,
        {NewArray(MemberType::Class("Lyren.Block", std::string(kGameLibrary)), blocks),
         shapes.Dictionary(TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32), entries),
         Decimal{"3.25"}});
    return Writer().Write(v).value();
}

TEST(NrbfHostile, EveryTruncationFailsCleanly) {
    std::string bytes = ValidStream();
    ASSERT_TRUE(Reader().Read(bytes).ok());
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto r = Reader().Read(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(r.ok()) << "prefix of " << n << " bytes";
        EXPECT_EQ(r.error().find('\n'), std::string::npos);
    }
}

TEST(NrbfHostile, RandomCorruptionNeverCrashes) {
    std::string base = ValidStream();
    std::mt19937 rng(1234);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = base;
        int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[at] = char(rng());
                    break;
                case 1:
                    bytes.erase(at, 1 + rng() % 8);
                    break;
                default:
                    bytes.insert(at, 1, char(rng()));
                    break;
            }
            if (bytes.empty()) bytes = "x";
        }
        auto r = Reader().Read(bytes);
        if (!r) {
            ++failures;
            EXPECT_FALSE(r.error().empty());
        }
    }
    EXPECT_GT(failures, 1000);  // the damage is noticed, not silently read as something else
}

struct Case {
    const char* name;
    std::string bytes;
    const char* message;
};

std::vector<Case> HostileCases() {
    std::vector<Case> cases;
    auto add = [&](const char* name, Bytes b, const char* message) {
        cases.push_back({name, b.s, message});
    };
    add("empty file", Bytes{}, "empty");
    add("no header", Bytes{}.U8(5).I32(1), "stream header");
    add("unsupported version", Bytes{}.U8(0).I32(1).I32(-1).I32(2).I32(0), "version");
    add("no end record", Bytes{}.Header().U8(6).I32(1).Str("x"), "ends early");
    add("root missing", Bytes{}.Header(5).U8(6).I32(1).Str("x").End(), "root object 5");
    {
        Bytes b;
        b.Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).Raw("abc");
        add("string length far beyond the file", b, "runs past the end");
    }
    {
        Bytes b;
        b.Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F);
        add("string length over 2 GB", b, "beyond 2 GB");
    }
    add("primitive array longer than the file",
        Bytes{}.Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).I32(0), "runs past the end");
    add("negative array length", Bytes{}.Header().U8(16).I32(1).I32(-1), "negative");
    add("null run larger than memory allows",
        Bytes{}.Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF), "memory");
    add("null run past the array's end", Bytes{}.Header().U8(16).I32(1).I32(2).U8(13).U8(3).End(),
        "past the array's end");
    add("rectangular array of huge volume",
        Bytes{}.Header().U8(7).I32(1).U8(2).I32(3).I32(100000).I32(100000).I32(100000).U8(2),
        "too large");
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(9).I32(3).U8(10);
        NodeRecord(b, 3).U8(9).I32(1).U8(10).End();
        add("reference cycle", b, "cycle");
    }
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(9).I32(1).U8(10).End();
        add("object holding itself", b, "cycle");
    }
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(10).U8(6).I32(1).Str("dup").End();
        add("id used twice", b, "used twice");
    }
    add("library id used twice", Bytes{}.Header().U8(12).I32(2).Str("A").U8(12).I32(2).Str("B"),
        "defined twice");
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(10).U8(9).I32(40).End();
        add("reference to a missing object", b, "not in the file");
    }
    {
        // s (String) holding an inline class record.
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(10);
        NodeRecord(b, 3).U8(10).U8(10).End();
        add("object where a string is expected", b, "where a string was expected");
    }
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(10).U8(9).I32(3);
        NodeRecord(b, 3).U8(10).U8(10).End();
        add("reference to an object where a string is expected", b, "should hold String");
    }
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1).U8(10).U8(6).I32(3).Str("x");
        b.U8(1).I32(4).I32(3).U8(10).U8(10).End();
        add("class metadata naming a string", b, "not a class record");
    }
    add("class record in a string array",
        Bytes{}.Header().U8(17).I32(1).I32(1).U8(4).I32(2).Str("C").I32(0).End(),
        "where a string was expected");
    {
        Bytes b;
        b.Header().U8(4).I32(1).Str("C").I32(1).Str("v").U8(7).U8(8).U8(9).I32(2);
        b.U8(17).I32(2).I32(0).End();
        add("string array where an Int32 array is declared", b, "should hold Int32[]");
    }
    add("unknown record type", Bytes{}.Header().U8(0x30), "unknown record type 48");
    add("remoting method call", Bytes{}.Header().U8(21), "unknown record type 21");
    add("stream header inside", Bytes{}.Header().U8(0), "stream header where");
    add("null run outside an array",
        Bytes{}.Header().U8(4).I32(1).Str("C").I32(1).Str("v").U8(2).U8(13).U8(2).End(),
        "outside an array");
    add("bad primitive type", Bytes{}.Header().U8(15).I32(1).I32(1).U8(18).U8(0).End(),
        "bad primitive type 18");
    add("malformed decimal",
        Bytes{}.Header().U8(4).I32(1).Str("C").I32(1).Str("d").U8(0).U8(5).Str("1e9").End(),
        "Decimal");
    add("undefined library", Bytes{}.Header().U8(5).I32(1).Str("C").I32(0).I32(9).End(),
        "library 9");
    add("member named twice",
        Bytes{}
            .Header()
            .U8(4)
            .I32(1)
            .Str("C")
            .I32(2)
            .Str("v")
            .Str("v")
            .U8(2)
            .U8(2)
            .U8(10)
            .U8(10)
            .End(),
        "twice");
    {
        // Each object holds the next: a chain of 100 through references.
        Bytes b = NodeHeader();
        for (int i = 1; i <= 100; ++i) NodeRecord(b, i == 1 ? 1 : i + 1).U8(9).I32(i + 2).U8(10);
        NodeRecord(b, 102).U8(10).U8(10).End();
        add("chain deeper than the limit", b, "deeper than 64");
    }
    {
        // Structs nested inline 100 deep.
        Bytes b;
        b.Header().U8(12).I32(2).Str("L");
        for (int i = 0; i < 100; ++i)
            b.U8(5).I32(i == 0 ? 1 : -i - 2).Str("S").I32(1).Str("in").U8(4).Str("S").I32(2).I32(2);
        add("inline nesting deeper than the limit", b, "nested deeper than 64");
    }
    {
        // A chain whose links are each resolved before the next: every resolution step is
        // shallow, but the tree would be 100 deep.
        Bytes b;
        b.Header().U8(12).I32(2).Str("L").U8(16).I32(1).I32(100);
        for (int i = 0; i < 100; ++i) b.U8(9).I32(1000 + i);
        for (int i = 0; i < 100; ++i) {
            NodeRecord(b, 1000 + i);
            if (i == 0)
                b.U8(10);
            else
                b.U8(9).I32(1000 + i - 1);
            b.U8(10);
        }
        b.End();
        add("shared chain deeper than the limit", b, "deeper than 64");
    }
    {
        // 40 levels, each object holding the next one twice: small, but 2^40 objects unfolded.
        Bytes b;
        b.Header().U8(12).I32(2).Str("L");
        for (int i = 1; i <= 40; ++i) {
            if (i == 1)
                b.U8(5)
                    .I32(1)
                    .Str("P")
                    .I32(2)
                    .Str("l")
                    .Str("r")
                    .U8(4)
                    .U8(4)
                    .Str("P")
                    .I32(2)
                    .Str("P")
                    .I32(2)
                    .I32(2);
            else
                b.U8(1).I32(i).I32(1);
            b.U8(9).I32(i + 1).U8(9).I32(i + 1);
        }
        b.U8(1).I32(41).I32(1).U8(10).U8(10).End();
        add("shared objects unfolding exponentially", b, "unfolds into");
    }
    {
        Bytes b = NodeHeader();
        NodeRecord(b, 1);
        NodeRecord(b, -3).U8(10).U8(10);
        b.U8(9).I32(-3).End();
        add("reference to a struct written inline", b, "struct written inside");
    }
    return cases;
}

TEST(NrbfHostile, EachCaseFailsWithOneLine) {
    for (auto& c : HostileCases()) {
        auto r = Reader().Read(c.bytes);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.name << ": " << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos) << c.name;
    }
}

TEST(NrbfHostile, UnknownTypesAreRefusedWhenAListIsGiven) {
    std::string bytes = ValidStream();
    KnownTypes known;
    known.Add("Lyren.Root");
    auto r = Reader({.knownTypes = &known}).Read(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("unknown type"), std::string::npos) << r.error();
}

TEST(NrbfHostile, RetainedMemoryStaysWithinTheBudget) {
    // A world-sized save: 40 screens of 180 blocks.
    ShapeBuilder shapes;
    std::string lib(kGameLibrary);
    ClassPtr block =
        shapes.Class("Lyren.Block", lib,
                     {{"pos", MemberType::Class("eng.Vec2i", std::string(kEngineLibrary))},
                      {"kind", MemberType::Class("Lyren.Block+Kind", lib)}});
    ClassPtr screen =
        shapes.Class("Lyren.Screen", lib, {{"blocks", MemberType::Class("Lyren.Block[]", lib)}});
    std::vector<Value> screens;
    for (int s = 0; s < 40; ++s) {
        std::vector<Value> blocks;
        for (int i = 0; i < 180; ++i)
            blocks.push_back(NewObject(block, {shapes.Vec2i({i % 10, i / 10}),
                                               shapes.Enum("Lyren.Block+Kind", lib, i % 4)}));
        screens.push_back(
            NewObject(screen, {NewArray(MemberType::Class("Lyren.Block", lib), blocks)}));
    }
    std::string bytes =
        Writer().Write(shapes.List(TypeRef::Class("Lyren.Screen", lib), screens)).value();

    size_t before = mallinfo2().uordblks;
    auto r = Reader().Read(bytes);
    size_t after = mallinfo2().uordblks;
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_LT(after - std::min(after, before), 32 * bytes.size());
}

}  // namespace
}  // namespace Lyren::Nrbf
