#include "progress/records/SaveCodec.h"

#include <new>

#include "progress/records/SaveCodecSchema.h"
#include "progress/records/SaveStream.h"

namespace Lyren {

SaveCodec::SaveCodec() : reader_(Nrbf::ReadOptions{.knownTypes = &SaveSchema::Get().known}) {}

namespace {

// Written straight from the records; the same bytes as writing their trees.
template <class T>
Nrbf::Result<std::string> Written(const T& record) {
    try {
        return Nrbf::Result<std::string>::Ok(SaveStream::Write(record));
    } catch (const std::bad_alloc&) {
        return Nrbf::Result<std::string>::Fail("cannot write: out of memory");
    }
}

}  // namespace

Nrbf::Result<std::string> SaveCodec::Encode(const SaveData& save) const {
    return Written(save);
}

Nrbf::Result<std::string> SaveCodec::Encode(const Screen& screen) const {
    return Written(screen);
}

// Files laid out as the game writes them are read straight into the records; any other is read
// as a tree, which takes every layout and words every failure.

Nrbf::Result<SaveData> SaveCodec::DecodeSave(std::string_view bytes) const {
    if (bytes.empty()) return Nrbf::Result<SaveData>::Fail("the file is empty");
    if (auto save = SaveStream::ReadSave(bytes))
        return Nrbf::Result<SaveData>::Ok(std::move(*save));
    auto tree = reader_.Read(bytes);
    if (!tree) return Nrbf::Result<SaveData>::Fail(tree.error());
    return SaveFromValue(tree.value());
}

Nrbf::Result<Screen> SaveCodec::DecodeScreen(std::string_view bytes) const {
    if (bytes.empty()) return Nrbf::Result<Screen>::Fail("the file is empty");
    if (auto screen = SaveStream::ReadScreen(bytes))
        return Nrbf::Result<Screen>::Ok(std::move(*screen));
    auto tree = reader_.Read(bytes);
    if (!tree) return Nrbf::Result<Screen>::Fail(tree.error());
    return ScreenFromValue(tree.value());
}

}  // namespace Lyren
