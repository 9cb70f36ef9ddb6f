// The program started on a copy of the content with one file damaged: for each kind of content,
// cut short, not JSON at all, holding values of the wrong kinds, or missing. The game starts,
// names the damaged file in its log, and plays on with what is left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

enum class Damage { Truncated, NotJson, WrongKinds, Missing };

struct Case {
    const char* name;  // of the test
    const char* file;  // under assets/
    Damage damage;
    const char* scene;             // --scene
    const char* named;             // what the log must say of the file; the file itself when null
    const char* script = nullptr;  // played instead of a few hundred frames, to reach the file
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file;
}

// Every number a text, every text a number, every list an object and every flag a word.
nlohmann::json WrongKinds(const nlohmann::json& v) {
    if (v.is_boolean()) return "yes";
    if (v.is_number()) return v.dump();
    if (v.is_string()) return 7;
    if (v.is_array()) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& x : v) items.push_back(WrongKinds(x));
        return {{"list", items}};
    }
    if (v.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = WrongKinds(it.value());
        return out;
    }
    return v;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Tail(const std::string& s) {
    return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
}

void Spoil(const fs::path& p, Damage d) {
    const std::string text = ReadAll(p);
    switch (d) {
        case Damage::Truncated:
            std::ofstream(p, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
            break;
        case Damage::NotJson:
            std::ofstream(p, std::ios::binary | std::ios::trunc) << "{\"frames\": [1, 2,, }\n";
            break;
        case Damage::WrongKinds:
            std::ofstream(p, std::ios::binary | std::ios::trunc)
                << WrongKinds(nlohmann::json::parse(text)).dump(1);
            break;
        case Damage::Missing:
            fs::remove(p);
            break;
    }
}

const char* kClickSettings = "wait 30\ntap Settings\nwait 60\n";

// The kinds of content, each with the damage that once stopped the game or could.
const Case kCases[] = {
    {"SheetCutShort", "sheets/archer/flight.json", Damage::Truncated, "game", nullptr},
    {"SheetPictureMissing", "sheets/archer/flight.png", Damage::Missing, "game", nullptr},
    {"TileSetNotJson", "tiles/forest_ground.json", Damage::NotJson, "game", nullptr},
    {"TileSetWrongKinds", "tiles/forest_ground.json", Damage::WrongKinds, "game", nullptr},
    {"WorldNotAWorld", "worlds/forest.world", Damage::NotJson, "game", nullptr},
    // Cut in the middle of a screen's row: a world cut between two screens is a shorter world.
    {"WorldCutShort", "worlds/desert.world", Damage::Truncated, "worlds", nullptr},
    {"SequenceNotASequence", "sequences/tutorial_intro_one.seq", Damage::NotJson, "tutorial",
     nullptr},
    {"SoundWrongKinds", "sounds/ui_forward.json", Damage::WrongKinds, "title", "'ui_forward'",
     kClickSettings},
    {"SoundNotJson", "sounds/ui_forward.json", Damage::NotJson, "title", "'ui_forward'",
     kClickSettings},
    {"ClipTableCutShort", "sounds/clips.json", Damage::Truncated, "title", nullptr},
    {"ArcherTuningWrongKinds", "archer/archer.json", Damage::WrongKinds, "game", nullptr},
    {"CreatureTuningWrongKinds", "creatures/creature.json", Damage::WrongKinds, "game", nullptr},
    {"PickupTuningWrongKinds", "creatures/pickup.json", Damage::WrongKinds, "game", nullptr},
    {"ShopLayoutWrongKinds", "ui/shop.json", Damage::WrongKinds, "game", nullptr},
    {"GameMenuWrongKinds", "ui/game_menu.json", Damage::WrongKinds, "game", nullptr},
    {"InventoryWrongKinds", "ui/inventory.json", Damage::WrongKinds, "game", nullptr},
    {"VictoryWrongKinds", "ui/victory.json", Damage::WrongKinds, "game", nullptr},
    {"SettingsTextsWrongKinds", "ui/settings.json", Damage::WrongKinds, "settings", nullptr},
    {"TitleLayoutCutShort", "ui/title.json", Damage::Truncated, "title", nullptr},
    {"TutorialLayoutWrongKinds", "tutorial/tutorial.json", Damage::WrongKinds, "tutorial", nullptr},
    {"PaletteNotJson", "palette.json", Damage::NotJson, "title", nullptr},
    {"FontWrongKinds", "fonts/pixel.json", Damage::WrongKinds, "title", nullptr},
    {"FontPictureMissing", "fonts/pixel.png", Damage::Missing, "title", nullptr},
};

struct DamagedAssets : ::testing::TestWithParam<Case> {};

TEST_P(DamagedAssets, TheGameStartsNamesTheFileAndPlaysOn) {
    const Case& c = GetParam();
    const fs::path dir = fs::path(testing::TempDir()) / ("damaged-" + std::string(c.name));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::copy(fs::path(LYREN_TEST_SOURCE) / ".." / "assets", dir / "assets",
             fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(dir / "assets" / c.file)) << c.file;
    Spoil(dir / "assets" / c.file, c.damage);

    std::string how = "--frames 240";
    if (c.script) {
        std::ofstream(dir / "script.txt") << c.script;
        how = "--script script.txt";
    }
    const std::string cmd = "cd '" + dir.string() +
                            "' && '" LYREN_BINARY
                            "' --headless --assets assets --data-dir data --report report.json "
                            "--scene " +
                            std::string(c.scene) + " " + how + " 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int raw = pclose(p);
    ASSERT_TRUE(WIFEXITED(raw)) << "the game died: " << Tail(output);
    EXPECT_EQ(WEXITSTATUS(raw), 0) << Tail(output);

    const std::string named = c.named ? c.named : c.file;
    EXPECT_NE(output.find(named), std::string::npos) << "the log never names " << named;
    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object()) << Tail(output);
    EXPECT_GE(report["frames"].get<int>(), 90) << "the game played on";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedAssets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
