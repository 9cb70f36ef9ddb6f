// The gallery's scripts (tests/gallery, played by scripts/gallery.sh outside the test run) still
// read as scripts, and each writes the picture the gallery takes from it: NAME.txt writes NAME.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Script.h"

namespace fs = std::filesystem;

TEST(GalleryScripts, EachParsesAndWritesThePictureNamedAfterIt) {
    const fs::path dir = fs::path(LYREN_TEST_SOURCE) / "gallery";
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        ++scripts;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const Lyren::Script s = Lyren::ParseScript(text.str());
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(s.error, "") << name;
        const std::string picture = entry.path().stem().string() + ".png";
        EXPECT_TRUE(std::any_of(s.commands.begin(), s.commands.end(),
                                [&](const Lyren::ScriptCommand& c) {
                                    return c.kind == Lyren::ScriptCommand::Kind::Screenshot &&
                                           c.arg == picture;
                                }))
            << name << " never writes " << picture;
    }
    EXPECT_GT(scripts, 0) << "no scripts in " << dir;
}
