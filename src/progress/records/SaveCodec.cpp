#include "progress/records/SaveCodec.h"

#include "progress/nrbf/Writer.h"
#include "progress/records/SaveCodecSchema.h"

namespace Lyren {

SaveCodec::SaveCodec() : reader_(Nrbf::ReadOptions{.knownTypes = &SaveSchema::Get().known}) {}

Nrbf::Result<std::string> SaveCodec::Encode(const SaveData& save) const {
    return Nrbf::Writer().Write(ToValue(save));
}

Nrbf::Result<std::string> SaveCodec::Encode(const Screen& screen) const {
    return Nrbf::Writer().Write(ToValue(screen));
}

Nrbf::Result<SaveData> SaveCodec::DecodeSave(std::string_view bytes) const {
    if (bytes.empty()) return Nrbf::Result<SaveData>::Fail("the file is empty");
    auto tree = reader_.Read(bytes);
    if (!tree) return Nrbf::Result<SaveData>::Fail(tree.error());
    return SaveFromValue(tree.value());
}

Nrbf::Result<Screen> SaveCodec::DecodeScreen(std::string_view bytes) const {
    if (bytes.empty()) return Nrbf::Result<Screen>::Fail("the file is empty");
    auto tree = reader_.Read(bytes);
    if (!tree) return Nrbf::Result<Screen>::Fail(tree.error());
    return ScreenFromValue(tree.value());
}

}  // namespace Lyren
