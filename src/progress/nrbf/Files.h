// Whole-file reading and crash-safe writing of save and screen files.
#pragma once

#include <string>
#include <string_view>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"
#include "progress/nrbf/Writer.h"

namespace Lyren::Nrbf {

// Writes to a temporary file in the same folder, flushes it to disk and renames it over `path`,
// so a crash mid-write leaves either the old file or the new one, never a torn one.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// The file's whole content; a missing or unreadable file is an error (an empty one is not).
Result<std::string> ReadWholeFile(const std::string& path);

// A value read from / written to a file; messages name the file.
Result<Value> LoadValue(const std::string& path, const ReadOptions& options = {});
Status SaveValue(const std::string& path, const Value& root, const WriteOptions& options = {});

}  // namespace Lyren::Nrbf
