// Turns a tree of values into a byte stream laid out as the .NET binary formatter lays it out:
// the header (root id 1, header id -1), a library record before the first use of each library,
// the root object, then every referenced object in the order it was first referenced (a queue),
// with structs written inline where they are held, and the end record. Object ids are assigned the
// way the formatter assigns them, so a file built from the same data matches one it writes.
#pragma once

#include <string>

#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

struct WriteOptions {
    // Equal strings are written once and referred to afterwards, as the formatter does with the
    // interned strings a program usually holds. Off, every occurrence is a string object of its
    // own.
    bool shareEqualStrings = true;
};

class Writer {
  public:
    explicit Writer(WriteOptions options = {}) : options_(options) {}

    // The root must be an object, an array or a string. Fails on values that contradict their
    // declared member types (an Int32 member holding a string, a class without its library, ...).
    Result<std::string> Write(const Value& root) const;

  private:
    WriteOptions options_;
};

}  // namespace Lyren::Nrbf
