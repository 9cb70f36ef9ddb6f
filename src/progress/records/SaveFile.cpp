/*
 * Turns records into bytes with the codec and hands them to the file helpers, and takes the same
 * way back. WriteRecord and ReadRecord hold the path that saves and screens share; encoding
 * finishes before the file is touched, so a record that can't be encoded leaves the old file as it
 * was. An error at either step ends the call and is returned as a status or result.
 */
#include "progress/records/SaveFile.h"

#include <ctime>

#include "progress/nrbf/Files.h"
#include "progress/records/SaveCodec.h"

namespace Lyren::SaveFile {
namespace {

// One per thread, so its reader keeps warm tables between loads.
const SaveCodec& Codec() {
    thread_local const SaveCodec codec;
    return codec;
}

template <class T>
Nrbf::Status WriteRecord(const std::string& path, const T& record) {
    auto bytes = Codec().Encode(record);
    if (!bytes) return Nrbf::Status::Fail("cannot save " + path + ": " + bytes.error());
    return Nrbf::WriteFileAtomically(path, bytes.value());
}

template <class T, class Decode>
Nrbf::Result<T> ReadRecord(const std::string& path, Decode decode) {
    auto bytes = Nrbf::ReadWholeFile(path);
    if (!bytes) return Nrbf::Result<T>::Fail(bytes.error());
    auto record = decode(bytes.value());
    // The path is put before the codec's message here, while ReadWholeFile's own message is passed
    // on as it is.
    if (!record) return Nrbf::Result<T>::Fail("cannot load " + path + ": " + record.error());
    return record;
}

}  // namespace

Nrbf::Status Write(const std::string& path, const SaveData& save) {
    return WriteRecord(path, save);
}

Nrbf::Result<SaveData> Read(const std::string& path) {
    return ReadRecord<SaveData>(path, [](const std::string& b) { return Codec().DecodeSave(b); });
}

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

Nrbf::Status KeepBackup(const std::string& path) {
    return Nrbf::KeepCopy(path, BackupPath(path));
}

Nrbf::Result<std::string> MoveAside(const std::string& path) {
    // Local time, as the player would look for it; no colons, which some file systems refuse.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    // The stamp takes 15 characters and the closing null. If the local time can't be had it stays
    // empty, and the move still goes ahead with the bare suffix ".damaged-".
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return Nrbf::MoveAside(path, std::string(".damaged-") + stamp);
}

std::vector<std::string> RemoveLeftovers(const std::string& path) {
    std::vector<std::string> removed = Nrbf::RemoveLeftovers(path);
    for (std::string& p : Nrbf::RemoveLeftovers(BackupPath(path))) removed.push_back(std::move(p));
    return removed;
}

Nrbf::Status WriteScreen(const std::string& path, const Screen& screen) {
    return WriteRecord(path, screen);
}

Nrbf::Result<Screen> ReadScreen(const std::string& path) {
    return ReadRecord<Screen>(path, [](const std::string& b) { return Codec().DecodeScreen(b); });
}

}  // namespace Lyren::SaveFile
