// Reading the library file and the asset files it lists.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "sheets/SheetLoader.h"
#include "world/records/DataLibrary.h"
#include "world/records/WorldFile.h"

namespace Lyren {

namespace {

using nlohmann::json;

struct Reader {
    std::filesystem::path folder;

    std::string PathOf(const std::string& entry) const { return (folder / entry).string(); }

    std::optional<json> ReadJson(const std::string& entry) const {
        json j;
        if (!eng::ReadJsonFile(PathOf(entry), j, "library asset")) return std::nullopt;
        return j;
    }

    // The named list of file names; a missing list is empty, anything else is reported.
    std::vector<std::string> Entries(const json& lib, const char* list,
                                     const std::string& libName) const {
        std::vector<std::string> out;
        if (!lib.contains(list)) return out;
        const json& a = lib[list];
        if (!a.is_array()) {
            eng::LogErrorF("{}: '{}' should be a list of file names", libName, list);
            return out;
        }
        for (const json& e : a) {
            if (e.is_string())
                out.push_back(e.get<std::string>());
            else
                eng::LogErrorF("{}: '{}' holds {}, not a file name", libName, list, e.dump());
        }
        return out;
    }
};

std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<Environment> ReadEnvironment(const Reader& r, const std::string& entry, int index) {
    auto j = r.ReadJson(entry);
    if (!j) return std::nullopt;
    Environment env;
    env.GUID = Text(*j, "GUID");
    env.rule = Text(*j, "rule");
    env.grass = Text(*j, "grass");
    env.ivy = Text(*j, "ivy");
    env.background = Text(*j, "background");
    // The list's order decides the kind; the file's own "kind" is a check on that order.
    std::string named = Text(*j, "kind");
    std::string_view expected = Environment::KindName(Environment::kind(index));
    if (!named.empty() && named != expected)
        eng::LogWarningF("Asset {} says kind {} but is listed in the place of {}", entry, named,
                         expected);
    return env;
}

std::optional<ShopItem> ReadItem(const Reader& r, const std::string& entry) {
    auto j = r.ReadJson(entry);
    if (!j) return std::nullopt;
    ShopItem item;
    item.GUID = Text(*j, "GUID");
    item.name = Text(*j, "name");
    item.description = Text(*j, "description");
    if (auto v = j->find("value"); v != j->end() && v->is_number_integer())
        item.value = v->get<int>();
    if (item.GUID.empty() || item.name.empty()) {
        eng::LogErrorF("Asset {} needs a GUID and a name", entry);
        return std::nullopt;
    }
    // A picture that can't be read leaves the item without one; it still counts and sells.
    if (std::string picture = Text(*j, "sprite"); !picture.empty()) {
        const Vanta::Sheet* sheet = Vanta::Sheets::Get("../" + picture);
        if (sheet && !sheet->spriteList.empty())
            item.sprite = sheet->spriteList.front();
        else
            eng::LogErrorF("Asset {}: its picture {} can't be read", entry, picture);
    }
    return item;
}

std::optional<ScriptableCreature> ReadCreature(const Reader& r, const std::string& entry) {
    auto j = r.ReadJson(entry);
    if (!j) return std::nullopt;
    ScriptableCreature c;
    c.name = std::filesystem::path(entry).stem().string();
    c.creatureName = Text(*j, "creatureName");
    c.guid = Text(*j, "guid");
    if (c.guid.empty()) {
        eng::LogErrorF("Asset {} needs a guid", entry);
        return std::nullopt;
    }
    // Pictures that can't be read leave the kind without them; it is still placed and saved.
    auto frames = [&](const char* field) -> const std::vector<eng::SpritePtr>* {
        std::string picture = Text(*j, field);
        if (picture.empty()) return nullptr;
        const Vanta::Sheet* sheet = Vanta::Sheets::Get("../" + picture);
        if (sheet && !sheet->spriteList.empty()) return &sheet->spriteList;
        eng::LogErrorF("Asset {}: its picture {} can't be read", entry, picture);
        return nullptr;
    };
    if (auto* idle = frames("sprite")) {
        c.idle = *idle;
        c.sprite = idle->front();
    }
    if (auto* leap = frames("leap")) {
        c.jumpSprite = leap->front();
        c.fallSprite = leap->back();
    }
    return c;
}

}  // namespace

DataLibrary DataLibrary::Load(const std::string& libraryPath) {
    DataLibrary lib;
    Reader r{std::filesystem::path(libraryPath).parent_path()};
    std::string libName = std::filesystem::path(libraryPath).filename().string();
    auto j = r.ReadJson(libName);
    if (!j) return lib;

    for (const std::string& e : r.Entries(*j, "worlds", libName)) {
        auto w = WorldFile::Load(r.PathOf(e), e);
        if (!w) continue;
        bool taken = std::any_of(lib.worlds.begin(), lib.worlds.end(),
                                 [&](const ScriptableWorld& o) { return o.GUID == w->GUID; });
        if (taken)
            eng::LogErrorF("World file {} repeats the guid {}; left out", e, w->GUID);
        else
            lib.worlds.push_back(std::move(*w));
    }
    for (const std::string& e : r.Entries(*j, "screens", libName))
        if (auto w = WorldFile::Load(r.PathOf(e), e))
            for (Screen& s : w->world->screens)
                lib.screens.push_back(std::make_shared<Screen>(std::move(s)));

    auto envs = r.Entries(*j, "environments", libName);
    for (size_t i = 0; i < envs.size() && i < size_t(Environment::kindCount); ++i) {
        // A broken file still holds its place, so the kinds after it keep their indices.
        lib.environments.push_back(ReadEnvironment(r, envs[i], int(i)).value_or(Environment{}));
    }
    if (envs.size() != size_t(Environment::kindCount))
        eng::LogErrorF("{} lists {} environments; there must be one per kind ({}), in kind order",
                       libName, envs.size(), Environment::kindCount);

    std::set<std::string> guids;
    for (const std::string& e : r.Entries(*j, "items", libName)) {
        auto item = ReadItem(r, e);
        if (!item) continue;
        if (!guids.insert(item->GUID).second)
            eng::LogErrorF("Asset {} repeats the GUID {}; left out", e, item->GUID);
        else
            lib.items.push_back(std::move(*item));
    }
    guids.clear();
    for (const std::string& e : r.Entries(*j, "creatures", libName)) {
        auto c = ReadCreature(r, e);
        if (!c) continue;
        if (!guids.insert(c->guid).second)
            eng::LogErrorF("Asset {} repeats the guid {}; left out", e, c->guid);
        else
            lib.creatures.push_back(std::move(*c));
    }
    return lib;
}

DataLibrary DataLibrary::LoadFromAssets() {
    return Load(eng::Paths::Asset("library.json"));
}

}  // namespace Lyren
