// Whole-file reading and crash-safe writing of save and screen files, and the copies and moves
// that keep earlier saves out of harm's way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Result.h"
#include "progress/nrbf/Value.h"
#include "progress/nrbf/Writer.h"

namespace Lyren::Nrbf {

// The file operations behind a crash-safe write, one call each. A flush that is missing, or that
// comes after the rename, leaves a torn file only after a power cut, never after a killed
// process, so only a stand-in that sees the calls in order can show it. Failures return false
// (-1 for a file descriptor) with errno set.
class FileOps {
  public:
    virtual ~FileOps() = default;
    // Creates and opens a new file for writing, named after `pattern` with its trailing XXXXXX
    // replaced in place, with permission bits `mode`.
    virtual int CreateTemporary(std::string& pattern, unsigned mode) = 0;
    virtual bool Write(int fd, std::string_view bytes) = 0;  // every byte, or fails
    virtual bool Sync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool SyncFolder(const std::string& folder) = 0;
    // A second name `to` for the file at `from`; fails where `to` exists.
    virtual bool Link(const std::string& from, const std::string& to) = 0;
};

// What a crash-safe write names its temporary file: `path` + this + six random characters.
inline constexpr const char* kTemporarySuffix = ".tmp-";

// The real operations, on the POSIX calls.
FileOps& PosixFileOps();

// Writes to a temporary file in the same folder, flushes it to disk, renames it over `path` and
// flushes the folder, so a crash mid-write leaves either the old file or the new one, never a
// torn one.
Status WriteFileAtomically(const std::string& path, std::string_view bytes,
                           FileOps& ops = PosixFileOps());

// Makes `copy` hold what the file at `path` holds now, leaving `path` alone: a second name for
// the same file, which costs nothing however large it is, or, on file systems that refuse those,
// a copy written as above. On failure the old `copy` is left as it was.
Status KeepCopy(const std::string& path, const std::string& copy, FileOps& ops = PosixFileOps());

// Renames the file at `path` to `path` + `suffix`, or, where another file has that name, to the
// first free one of `path` + `suffix` + "-2", "-3", ...; never over another file. The new path.
// Only files are moved.
Result<std::string> MoveAside(const std::string& path, const std::string& suffix,
                              FileOps& ops = PosixFileOps());

// Removes what writes cut short by a killed process leave beside `path`: the temporary files of
// WriteFileAtomically and the unfinished new name of KeepCopy (`path` + ".new"). Only files of
// exactly those names are touched. The paths removed.
std::vector<std::string> RemoveLeftovers(const std::string& path, FileOps& ops = PosixFileOps());

// The file's whole content; a missing or unreadable file is an error (an empty one is not).
Result<std::string> ReadWholeFile(const std::string& path);

// A value read from / written to a file; messages name the file.
Result<Value> LoadValue(const std::string& path, const ReadOptions& options = {});
Status SaveValue(const std::string& path, const Value& root, const WriteOptions& options = {});

}  // namespace Lyren::Nrbf
