// Resolution of the record graph into a tree: references are replaced by the objects they name,
// checked against the declared member types, with cycles and over-long chains refused.
//
// Only records that some reference names can be reached twice or lie on a cycle: an inline
// record has exactly one holder. So only those carry a visiting state; everything else is walked
// once, straight through.
#include "progress/nrbf/Reader.h"

#include <algorithm>

#include "progress/nrbf/Arena.h"
#include "progress/nrbf/Graph.h"

namespace Lyren::Nrbf {
namespace {

class Resolver {
  public:
    Resolver(Graph& graph, Budget& budget, int maxDepth)
        : graph_(graph), budget_(budget), maxDepth_(maxDepth) {
        for (int32_t id : graph_.references) {
            Record* rec = graph_.Find(id);
            if (!rec || rec->references++ > 0) {
                if (rec) rec->references = 2;
                continue;
            }
            if (!rec->Inline()) continue;
            const Value& v = graph_.Target(*rec);
            if (const void* p = Address(v)) {
                budget_.Charge(64);
                referencedInline_.emplace(p, rec);
            }
        }
        graph_.references.clear();
    }

    Value Root() {
        // A tree-shaped reading of the file (the mapping onto the game's records, comparing,
        // writing) visits a shared object once per holder. Sharing cannot be allowed to unfold
        // a small file into an enormous tree.
        limit_ = 4 * graph_.objectCount + 4096;
        Record* rec = graph_.Find(graph_.rootId);
        int height = 0;
        return Enter(*rec, 0, height);
    }

  private:
    [[noreturn]] static void Fail(std::string message) { throw ReadFailure{std::move(message)}; }

    static const void* Address(const Value& v) {
        if (Object* o = v.AsObject()) return o;
        return v.AsArray();
    }

    [[noreturn]] void TooDeep() const {
        Fail("objects nested deeper than " + std::to_string(maxDepth_));
    }

    // A record reached through a reference (or as the root): visited once, then remembered.
    Value Enter(Record& rec, int depth, int& height) {
        const Value& target = graph_.Target(rec);
        if (target.AsString()) {
            height = 0;
            return target;  // holders share the text
        }
        if (rec.state == Record::State::Done) {
            height = rec.height;
            Unfold(rec.unfolded);
            return target;
        }
        if (rec.state == Record::State::Active)
            Fail("a reference cycle through object " + std::to_string(rec.id));
        rec.state = Record::State::Active;
        uint64_t before = unfolded_;
        height = Walk(target, depth);
        rec.height = uint16_t(height);
        rec.unfolded = uint32_t(unfolded_ - before);
        rec.state = Record::State::Done;
        // A record written on its own and named by one reference is reached once, through it:
        // its holder can take it over (most records of a save, each block one), sparing a copy
        // of the pointer now and its release when the graph goes.
        if (!rec.Inline() && rec.references == 1 && rec.id != graph_.rootId)
            return std::move(graph_.owned[rec.index]);
        return target;
    }

    // Resolves the slots of an object or array at `depth`; returns its height.
    void Unfold(uint64_t count) {
        unfolded_ += count;
        if (unfolded_ > limit_)
            Fail("the file shares objects so often that it unfolds into over " +
                 std::to_string(limit_) + " objects");
    }

    int Walk(const Value& v, int depth) {
        if (depth >= maxDepth_) TooDeep();
        Unfold(1);
        int below = 0;
        if (Object* o = v.AsObject()) {
            const auto& members = o->cls->members;
            for (size_t i = 0; i < o->values.size(); ++i) {
                if (members[i].type.kind == BinaryType::Primitive) continue;
                int h = Link(o->values[i], members[i].type, depth, o->cls.get(), i);
                below = std::max(below, h);
            }
        } else if (Array* a = v.AsArray(); a && a->element.kind != BinaryType::Primitive) {
            for (auto& item : a->items)
                below = std::max(below, Link(item, a->element, depth, nullptr, 0));
        }
        if (below + 1 > maxDepth_) TooDeep();
        return below + 1;
    }

    // `cls` and `member` name the slot for messages; no class for an array element.
    int Link(Value& slot, const MemberType& declared, int depth, const ClassInfo* cls,
             size_t member) {
        int height = 0;
        if (auto* ref = slot.AsReference()) {
            Record* rec = graph_.Find(ref->id);
            if (!rec)
                Fail("a reference to object " + std::to_string(ref->id) +
                     (graph_.IsStruct(ref->id) ? ", a struct written inside another object"
                                               : ", which is not in the file"));
            slot = Enter(*rec, depth + 1, height);
        } else if (const void* child = Address(slot)) {
            if (!referencedInline_.empty()) {
                auto it = referencedInline_.find(child);
                if (it != referencedInline_.end()) {
                    Enter(*it->second, depth + 1, height);
                    CheckFits(slot, declared, cls, member);
                    return height;
                }
            }
            height = Walk(slot, depth + 1);
        } else {
            return 0;
        }
        CheckFits(slot, declared, cls, member);
        return height;
    }

    static void CheckFits(const Value& v, const MemberType& declared, const ClassInfo* cls,
                          size_t member) {
        if (Fits(v, declared)) return;
        std::string where =
            cls ? cls->name + "." + cls->members[member].name : std::string("an array element");
        Fail(Printable(where) + " should hold " + Printable(Describe(declared)) + " but holds " +
             What(v));
    }

    static std::string What(const Value& v) {
        if (v.AsString()) return "a string";
        if (v.AsArray()) return "an array";
        return "an object";
    }

    static bool Fits(const Value& v, const MemberType& declared) {
        Array* a = v.AsArray();
        switch (declared.kind) {
            case BinaryType::String:
                return v.AsString() != nullptr;
            case BinaryType::PrimitiveArray:
                return a && a->element.kind == BinaryType::Primitive &&
                       a->element.primitive == declared.primitive;
            case BinaryType::StringArray:
                return a && a->element.kind == BinaryType::String;
            case BinaryType::ObjectArray:
                return a && a->element.kind == BinaryType::Object;
            default:
                return true;  // an object slot may hold anything the platform can box
        }
    }

    Graph& graph_;
    Budget& budget_;
    int maxDepth_;
    std::unordered_map<const void*, Record*> referencedInline_;
    uint64_t unfolded_ = 0;
    uint64_t limit_ = 0;
};

}  // namespace

Reader::Reader(ReadOptions options) : options_(options) {}
Reader::Reader(const Reader& other) : options_(other.options_) {}
Reader& Reader::operator=(const Reader& other) {
    options_ = other.options_;
    return *this;
}
Reader::~Reader() = default;

Result<Value> Reader::Read(std::string_view bytes) const {
    try {
        Budget budget(bytes.size() * options_.memoryPerInputByte + options_.memorySlack);
        if (!tables_) tables_ = std::make_unique<GraphTables>();
        // Settled when the read is over, however it ends; the tree then keeps the arena alive.
        struct ReadArena {
            Arena* arena = Arena::Create();
            ~ReadArena() { arena->EndRead(); }
        } nodes;
        Graph graph(*tables_, budget, *nodes.arena, bytes.size());
        ParseGraph(bytes, options_, graph, budget);
        Resolver resolver(graph, budget, std::clamp(options_.maxDepth, 1, 60000));
        return Result<Value>::Ok(resolver.Root());
    } catch (const ReadFailure& f) {
        return Result<Value>::Fail(f.message);
    } catch (const std::bad_alloc&) {
        return Result<Value>::Fail("out of memory while reading");
    } catch (const std::exception& e) {
        return Result<Value>::Fail(std::string("cannot read: ") + e.what());
    }
}

}  // namespace Lyren::Nrbf
