#include "progress/nrbf/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Lyren::Nrbf {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixOps final : public FileOps {
  public:
    int CreateTemporary(std::string& pattern, unsigned mode) override {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) return fd;
        pattern = name.data();
        ::fchmod(fd, mode_t(mode));
        return fd;
    }
    bool Write(int fd, std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }
    bool Sync(int fd) override { return ::fsync(fd) == 0; }
    bool Close(int fd) override { return ::close(fd) == 0; }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
    bool Link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str()) == 0;
    }
    bool SyncFolder(const std::string& folder) override {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0) return false;
        bool ok = ::fsync(dir) == 0;
        ::close(dir);
        return ok;
    }
};

}  // namespace

FileOps& PosixFileOps() {
    static PosixOps ops;
    return ops;
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops) {
    // mkstemp makes the file private; keep the old file's permissions, or the usual ones.
    struct stat old {};
    unsigned mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    std::string tmp = path + kTemporarySuffix + "XXXXXX";
    int fd = ops.CreateTemporary(tmp, mode);
    if (fd < 0) return Status::Fail("cannot create a temporary file for " + path + ": " + Reason());
    bool ok = ops.Write(fd, bytes) && ops.Sync(fd);
    std::string why = ok ? std::string() : Reason();
    if (!ops.Close(fd) && ok) {
        ok = false;
        why = Reason();
    }
    if (ok && !ops.Rename(tmp, path)) {
        ok = false;
        why = Reason();
    }
    if (!ok) {
        ops.Remove(tmp);
        return Status::Fail("cannot write " + path + ": " + why);
    }
    // Makes the rename itself durable. The file is whole either way, so a failure here cannot
    // cost what was saved.
    ops.SyncFolder(FolderOf(path));
    return Status::Ok();
}

Status KeepCopy(const std::string& path, const std::string& copy, FileOps& ops) {
    // The new name is made beside the old copy and then renamed over it, so that the old copy
    // stays whole until the new one is there.
    std::string fresh = copy + ".new";
    ops.Remove(fresh);  // left by a crash, if at all
    // Already the same file (the last write after a copy was cut short): a rename of one name of a
    // file over another does nothing, and would leave the new name behind.
    struct stat from {
    }, to{};
    if (::stat(path.c_str(), &from) == 0 && ::stat(copy.c_str(), &to) == 0 &&
        from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return Status::Ok();
    if (ops.Link(path, fresh)) {
        if (ops.Rename(fresh, copy)) return Status::Ok();
        ops.Remove(fresh);
    }
    auto bytes = ReadWholeFile(path);
    if (!bytes) return Status::Fail("cannot keep a copy of " + path + ": " + bytes.error());
    return WriteFileAtomically(copy, bytes.value(), ops);
}

Result<std::string> MoveAside(const std::string& path, const std::string& suffix, FileOps& ops) {
    using R = Result<std::string>;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return R::Fail("cannot move " + path + ": " + Reason());
    if (!S_ISREG(st.st_mode)) return R::Fail("cannot move " + path + ": it is not a file");
    std::string to = path + suffix;
    for (int n = 2; ::lstat(to.c_str(), &st) == 0; ++n)
        to = path + suffix + "-" + std::to_string(n);
    if (!ops.Rename(path, to))
        return R::Fail("cannot move " + path + " to " + to + ": " + Reason());
    return R::Ok(std::move(to));
}

std::vector<std::string> RemoveLeftovers(const std::string& path, FileOps& ops) {
    std::vector<std::string> removed;
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const std::string temporary = base + kTemporarySuffix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        bool unfinished = name == base + ".new";
        if (name.size() == temporary.size() + 6 &&
            name.compare(0, temporary.size(), temporary) == 0)
            unfinished = std::all_of(name.begin() + long(temporary.size()), name.end(),
                                     [](unsigned char c) { return std::isalnum(c) != 0; });
        if (!unfinished) continue;
        std::string full = folder + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ops.Remove(full))
            removed.push_back(std::move(full));
    }
    return removed;
}

Result<std::string> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return Result<std::string>::Fail("cannot open " + path + ": " + Reason());
    std::string out;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = Reason();
            ::close(fd);
            return Result<std::string>::Fail("cannot read " + path + ": " + why);
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return Result<std::string>::Ok(std::move(out));
}

Result<Value> LoadValue(const std::string& path, const ReadOptions& options) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return Result<Value>::Fail(bytes.error());
    auto value = Reader(options).Read(bytes.value());
    if (!value) return Result<Value>::Fail(path + " is damaged: " + value.error());
    return value;
}

Status SaveValue(const std::string& path, const Value& root, const WriteOptions& options) {
    auto bytes = Writer(options).Write(root);
    if (!bytes) return Status::Fail(path + ": " + bytes.error());
    return WriteFileAtomically(path, bytes.value());
}

}  // namespace Lyren::Nrbf
