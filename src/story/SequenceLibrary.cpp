#include "story/SequenceLibrary.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioLibrary.h"
#include "sheets/SheetLoader.h"
#include "story/SequenceReader.h"

namespace Lyren {

namespace {

// A fault of a speaker's or flag's file: logged with the file and the field, and the file is
// not used.
struct Fault {
    std::string field, what;
};

std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string ext = SequenceLibrary::kExtension;
    if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
        file.resize(file.size() - ext.size());
    return file;
}

std::optional<Fault> ReadPortraits(const nlohmann::json& list, DialogueCharacter& out) {
    if (!list.is_array()) return Fault{"portraits", "not a list"};
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = fmt::format("portraits[{}]", i);
        const nlohmann::json& p = list[i];
        if (!p.is_object() || !p.contains("sheet") || !p["sheet"].is_string())
            return Fault{field, "not {\"sheet\": PATH, \"frame\": N}"};
        const std::string path = p["sheet"].get<std::string>();
        long long frame = 0;
        if (p.contains("frame")) {
            if (!p["frame"].is_number_integer() || p["frame"].get<long long>() < 0)
                return Fault{field + ".frame", "not a whole number of at least 0"};
            frame = p["frame"].get<long long>();
        }
        const Vanta::Sheet* sheet = Vanta::Sheets::Get(path);
        if (!sheet) return Fault{field + ".sheet", fmt::format("no sheet '{}'", path)};
        if (frame >= (long long)sheet->spriteList.size())
            return Fault{field + ".frame",
                         fmt::format("sheet '{}' has {} frames", path, sheet->spriteList.size())};
        out.portraits.push_back(sheet->spriteList[size_t(frame)]);
    }
    return std::nullopt;
}

std::optional<Fault> ReadCharacterJson(const nlohmann::json& j, DialogueCharacter& out) {
    if (!j.contains("characterName") || !j["characterName"].is_string() ||
        j["characterName"].get<std::string>().empty())
        return Fault{"characterName", "missing or not a text"};
    out.characterName = j["characterName"].get<std::string>();
    if (j.contains("pitch")) {
        if (!j["pitch"].is_number() || !(j["pitch"].get<float>() > 0))
            return Fault{"pitch", "not a number above 0"};
        out.pitch = j["pitch"].get<float>();
    }
    if (j.contains("portraits")) return ReadPortraits(j["portraits"], out);
    return std::nullopt;
}

std::optional<Fault> ReadFlagJson(const nlohmann::json& j, QuestFlag& out) {
    for (auto [key, field] : {std::pair{"title", &out.title}, std::pair{"memo", &out.memo},
                              std::pair{"hint", &out.hint}}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_string()) return Fault{key, "not a text"};
        *field = j[key].get<std::string>();
    }
    if (j.contains("noSave")) {
        if (!j["noSave"].is_boolean()) return Fault{"noSave", "not true or false"};
        out.noSave = j["noSave"].get<bool>();
    }
    return std::nullopt;
}

}  // namespace

SequenceLibrary::SequenceLibrary(eng::Engine& e)
    : eng::EngineModule(e),
      sequencesDir(eng::Paths::Asset("sequences")),
      charactersDir(eng::Paths::Asset("characters")),
      flagsDir(eng::Paths::Asset("flags")) {}

std::shared_ptr<const EventSequence> SequenceLibrary::Get(const std::string& name) {
    auto it = sequences_.find(name);
    if (it == sequences_.end()) it = sequences_.emplace(name, Read(name)).first;
    return it->second;
}

std::shared_ptr<const DialogueCharacter> SequenceLibrary::GetCharacter(const std::string& id) {
    auto it = characters_.find(id);
    if (it == characters_.end()) it = characters_.emplace(id, ReadCharacter(id)).first;
    return it->second;
}

std::shared_ptr<const QuestFlag> SequenceLibrary::GetFlag(const std::string& id) {
    auto it = flags_.find(id);
    if (it == flags_.end()) it = flags_.emplace(id, ReadFlag(id)).first;
    return it->second;
}

std::vector<std::string> SequenceLibrary::AvailableNames() const {
    std::vector<std::string> names;
    for (const std::string& path : eng::Paths::List(sequencesDir, std::string("*") + kExtension))
        names.push_back(StemOf(path));
    return names;
}

std::vector<std::string> SequenceLibrary::LoadAll() {
    std::vector<std::string> loaded;
    for (const std::string& name : AvailableNames())
        if (Get(name)) loaded.push_back(name);
    return loaded;
}

std::shared_ptr<const EventSequence> SequenceLibrary::Read(const std::string& name) {
    const std::string path = sequencesDir + "/" + name + kExtension;
    std::string text;
    if (!eng::Paths::ReadFile(path, text)) {
        eng::LogErrorF("Couldn't read the sequence '{}'", path);
        return nullptr;
    }
    SequenceSources sources;
    sources.speaker = [this](const std::string& id) { return GetCharacter(id); };
    sources.flag = [this](const std::string& id) { return GetFlag(id); };
    sources.sheet = [](const std::string& p) { return Vanta::Sheets::Get(p); };
    sources.clip = [this](const std::string& n) {
        return engine.GetModule<eng::AudioLibrary>().Get(n);
    };
    SequenceReading r = ReadSequence(text, name, sources);
    for (const SequenceNote& w : r.warnings) eng::LogWarningF("{}:{}: {}", path, w.line, w.what);
    for (const SequenceNote& e : r.errors) {
        if (e.line > 0)
            eng::LogErrorF("{}:{}: {}", path, e.line, e.what);
        else
            eng::LogErrorF("{}: {}", path, e.what);
    }
    if (!r.sequence) {
        eng::LogErrorF("The sequence '{}' is left out", path);
        return nullptr;
    }
    return std::make_shared<const EventSequence>(std::move(*r.sequence));
}

std::shared_ptr<const DialogueCharacter> SequenceLibrary::ReadCharacter(const std::string& id) {
    const std::string path = charactersDir + "/" + id + ".json";
    if (!eng::Paths::Exists(path)) {
        eng::LogErrorF("No speaker '{}': there is no '{}'", id, path);
        return nullptr;
    }
    nlohmann::json j;
    if (!eng::ReadJsonFile(path, j, "speaker")) return nullptr;
    auto c = std::make_shared<DialogueCharacter>();
    if (std::optional<Fault> f = ReadCharacterJson(j, *c)) {
        eng::LogErrorF("{}: {}: {}; the speaker is left out", path, f->field, f->what);
        return nullptr;
    }
    return c;
}

std::shared_ptr<const QuestFlag> SequenceLibrary::ReadFlag(const std::string& id) {
    const std::string path = flagsDir + "/" + id + ".json";
    if (!eng::Paths::Exists(path)) {
        eng::LogErrorF("No quest flag '{}': there is no '{}'", id, path);
        return nullptr;
    }
    nlohmann::json j;
    if (!eng::ReadJsonFile(path, j, "quest flag")) return nullptr;
    auto flag = std::make_shared<QuestFlag>();
    flag->SetID(id);
    if (std::optional<Fault> f = ReadFlagJson(j, *flag)) {
        eng::LogErrorF("{}: {}: {}; the flag is left out", path, f->field, f->what);
        return nullptr;
    }
    return flag;
}

}  // namespace Lyren
