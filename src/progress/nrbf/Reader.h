// Reads a byte stream of the binary object-graph format: first into a graph of records keyed by
// object id (forward references and shared objects are allowed), then into one tree of values.
// Every failure — a damaged or hostile file — comes back as one message; nothing is thrown.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

class KnownTypes;
struct GraphTables;

struct ReadOptions {
    // When set, a class the list does not name fails the read, and the list supplies member
    // types to records that leave them out. Unset, every class is taken as the file describes it
    // (the dump tool), and records without member types fail.
    const KnownTypes* knownTypes = nullptr;
    // Longest chain of objects holding objects, and deepest nesting of inline records.
    int maxDepth = 64;
    // Memory the read may take: this many bytes for each byte of input, plus the slack.
    size_t memoryPerInputByte = 32;
    size_t memorySlack = size_t(1) << 20;
};

// A reader keeps its working tables from one read to the next (reading is faster the second
// time); use one reader per thread.
class Reader {
  public:
    explicit Reader(ReadOptions options = {});
    Reader(const Reader& other);  // copies the options only
    Reader& operator=(const Reader& other);
    ~Reader();

    // The root value: an object, an array or a string. Shared objects stay shared; a reference
    // cycle fails, since the game's records are trees.
    Result<Value> Read(std::string_view bytes) const;

  private:
    ReadOptions options_;
    mutable std::unique_ptr<GraphTables> tables_;
};

}  // namespace Lyren::Nrbf
