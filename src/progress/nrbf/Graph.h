// The reader's intermediate form: every record that carries an object id. A record written
// inline (a struct inside its holder, a string in a member) already sits in its holder's slot;
// a record written on its own is held here, and the slots that refer to it hold Reference values
// until the graph is resolved into a tree. Internal to the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

struct ReadFailure {
    std::string message;
};

// What the read may still allocate. Every container the reader fills is charged before it grows,
// so a file that promises more than its size can hold stops here instead of in the allocator.
class Budget {
  public:
    explicit Budget(size_t limit) : limit_(limit) {}
    void Charge(size_t bytes) {
        used_ += bytes;
        if (used_ > limit_) Exceeded();
    }

  private:
    [[noreturn]] static void Exceeded();
    size_t used_ = 0;
    size_t limit_;
};

// Where an inline record's value sits: slot `index` of an object's values or an array's items.
struct Place {
    Object* object = nullptr;
    Array* array = nullptr;
    uint32_t index = 0;
    bool Inline() const { return object || array; }
};

// Kept small: a save holds tens of thousands of records.
struct Record {
    int32_t id = 0;
    uint32_t index = 0;      // the slot of an inline record, else its place in Graph::owned
    void* holder = nullptr;  // the Object or Array holding an inline record
    bool heldByArray = false;
    enum class State : uint8_t { Unvisited, Active, Done } state = State::Unvisited;
    uint8_t references = 0;  // how many MemberReferences name it: 0, 1 or 2 for more
    uint16_t height = 0;     // longest chain of objects below, once Done
    uint32_t unfolded = 0;   // objects and arrays below, counting shared ones each time

    bool Inline() const { return holder != nullptr; }
};

// The graph's tables, kept by a Reader from one read to the next so that reading a save does
// not map and fault in fresh pages for them each time.
struct GraphTables {
    std::vector<Record> records;
    std::vector<Value> owned;
    std::vector<int32_t> references;
    std::vector<int32_t> positive, negative;
    std::unordered_map<int32_t, int32_t> sparse;
};

class Arena;

class Graph {
  public:
    // Uses `tables` for the read's duration and empties them again afterwards; the nodes come
    // from `arena`.
    Graph(GraphTables& tables, Budget& budget, Arena& arena, size_t inputSize);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    Arena& arena;
    int32_t rootId = 0;
    uint64_t objectCount = 0;  // objects and arrays in the file
    std::vector<Record>& records;
    std::vector<Value>& owned;         // the records written on their own: objects, arrays, strings
    std::vector<int32_t>& references;  // every id a MemberReference names, in file order

    // All three fail on an id used twice.
    void Add(int32_t id, Value value);
    void AddInline(int32_t id, const Place& place);
    void AddStruct(int32_t id);  // an inline struct: the id is taken, but there is no record
    bool IsStruct(int32_t id);
    Record* Find(int32_t id);
    const Value& Target(const Record& r) const {
        if (!r.Inline()) return owned[r.index];
        return r.heldByArray ? static_cast<Array*>(r.holder)->items[r.index]
                             : static_cast<Object*>(r.holder)->values[r.index];
    }

  private:
    static constexpr int32_t kFree = -1, kStruct = -2;
    int32_t& NewSlot(int32_t id);
    int32_t* Slot(int32_t id, bool grow);

    GraphTables& tables_;
    Budget& budget_;
    // The formatter numbers records from 1 up and structs from -2 down; ids up to this far from
    // zero index the dense tables, anything farther out goes to the map.
    size_t denseLimit_;
};

void ParseGraph(std::string_view bytes, const ReadOptions& options, Graph& graph, Budget& budget);

}  // namespace Lyren::Nrbf
