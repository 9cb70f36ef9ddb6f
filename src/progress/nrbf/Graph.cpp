#include "progress/nrbf/Graph.h"

#include <algorithm>
#include <type_traits>

namespace Lyren::Nrbf {

void Budget::Exceeded() {
    throw ReadFailure{"the file asks for more memory than its size allows"};
}

Graph::Graph(GraphTables& tables, Budget& budget, Arena& arena, size_t inputSize)
    : arena(arena),
      records(tables.records),
      owned(tables.owned),
      references(tables.references),
      tables_(tables),
      budget_(budget),
      denseLimit_(2 * inputSize + 64) {
    // The smallest record with an id takes 9 bytes (ClassWithId); room for that many up front
    // saves regrowing the tables while reading.
    size_t expected = inputSize / 9 + 1;
    budget_.Charge(expected * (sizeof(Record) + 2 * sizeof(int32_t)));
    records.reserve(expected);
    owned.reserve(expected / 4);
}

Graph::~Graph() {
    // Keep the capacity for the next read, unless a large file made it large.
    constexpr size_t kKeep = size_t(1) << 20;
    auto reset = [&](auto& v) {
        v.clear();
        if (v.capacity() > kKeep) std::decay_t<decltype(v)>().swap(v);
    };
    reset(records);
    reset(owned);
    reset(references);
    reset(tables_.positive);
    reset(tables_.negative);
    tables_.sparse.clear();
}

int32_t* Graph::Slot(int32_t id, bool grow) {
    uint64_t mag = id > 0 ? uint64_t(id) : uint64_t(-int64_t(id));
    if (mag > denseLimit_) {
        if (!grow) {
            auto it = tables_.sparse.find(id);
            return it == tables_.sparse.end() ? nullptr : &it->second;
        }
        budget_.Charge(64);
        return &tables_.sparse.try_emplace(id, kFree).first->second;
    }
    auto& table = id > 0 ? tables_.positive : tables_.negative;
    if (table.size() <= mag) {
        if (!grow) return nullptr;
        size_t size = std::min(std::max<size_t>({mag + 1, table.size() * 2, 256}), denseLimit_ + 1);
        budget_.Charge((size - table.size()) * sizeof(int32_t));
        table.resize(size, kFree);
    }
    return &table[mag];
}

int32_t& Graph::NewSlot(int32_t id) {
    if (id == 0) throw ReadFailure{"a record with object id 0"};
    int32_t* slot = Slot(id, true);
    if (*slot != kFree) throw ReadFailure{"object id " + std::to_string(id) + " is used twice"};
    budget_.Charge(sizeof(Record) + sizeof(Value));
    *slot = int32_t(records.size());
    return *slot;
}

void Graph::AddStruct(int32_t id) {
    NewSlot(id) = kStruct;
}

bool Graph::IsStruct(int32_t id) {
    int32_t* slot = id == 0 ? nullptr : Slot(id, false);
    return slot && *slot == kStruct;
}

void Graph::Add(int32_t id, Value value) {
    NewSlot(id);
    Record r;
    r.id = id;
    r.index = uint32_t(owned.size());
    records.push_back(r);
    owned.push_back(std::move(value));
}

void Graph::AddInline(int32_t id, const Place& place) {
    NewSlot(id);
    Record r;
    r.id = id;
    r.index = place.index;
    r.holder = place.object ? static_cast<void*>(place.object) : static_cast<void*>(place.array);
    r.heldByArray = place.array != nullptr;
    records.push_back(r);
}

Record* Graph::Find(int32_t id) {
    int32_t* slot = id == 0 ? nullptr : Slot(id, false);
    return slot && *slot >= 0 ? &records[size_t(*slot)] : nullptr;
}

}  // namespace Lyren::Nrbf
