// Every picture under assets/ is painted with the one shared palette, so the look stays one look
// whatever file an artist touched last.
//
// A fully transparent pixel has no colour on screen and is not looked at. A partly transparent
// pixel (a soft edge, a faded puff) is a palette colour laid over what is behind it: its alpha is
// free, but its RGB must still be one of the palette's. A picture that can't be read is listed
// too, so a damaged file never passes as clean.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Palette.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using Rgb = std::tuple<uint8_t, uint8_t, uint8_t>;

// File (relative to `root`) -> its colours outside the palette as "#rrggbb", or "unreadable".
// `pictures` counts the files looked at.
std::map<std::string, std::set<std::string>> OffPalette(const Palette& palette,
                                                        const fs::path& root, int* pictures) {
    std::set<Rgb> allowed;
    for (const auto& [name, colour] : palette.colors()) {
        Pixel p = Pixel::FromRgba(colour);
        allowed.insert({p.r, p.g, p.b});
    }
    std::map<std::string, std::set<std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        ++*pictures;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        Image img;
        if (!img.LoadPng(entry.path().string())) {
            found[rel].insert("unreadable");
            continue;
        }
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const Pixel p = img.At(x, y);
                if (p.a == 0 || allowed.count({p.r, p.g, p.b})) continue;
                found[rel].insert(fmt::format("#{:02x}{:02x}{:02x}", p.r, p.g, p.b));
            }
    }
    return found;
}

std::string Listing(const std::map<std::string, std::set<std::string>>& found) {
    std::string out;
    for (const auto& [file, colours] : found) {
        out += file + ":";
        for (const auto& c : colours) out += " " + c;
        out += "\n";
    }
    return out;
}

Palette TwoColours() {
    Palette p;
    p.FromJson(nlohmann::json::parse(R"({"colors": [["clear", "#00000000"], ["ink", "#14101c"],
                                                    ["straw", "#f0cf7c"]]})"),
               "test palette");
    return p;
}

}  // namespace

TEST(PaletteContent, OutsideColoursAreListedPerFileAndOnlyVisiblePixelsCount) {
    SetLogEcho(false);
    const fs::path dir = fs::path(testing::TempDir()) / "lyren_palette_content";
    fs::remove_all(dir);
    fs::create_directories(dir / "sheets");

    struct Case {
        const char* file;
        Pixel pixel;
        const char* outside;  // nullptr: the file is clean
    };
    const Case cases[] = {
        {"clean.png", {0x14, 0x10, 0x1c, 255}, nullptr},
        {"sheets/transparent_junk.png", {0x12, 0x34, 0x56, 0}, nullptr},
        {"soft_edge.png", {0xf0, 0xcf, 0x7c, 128}, nullptr},
        {"sheets/near_miss.png", {0x15, 0x10, 0x1c, 255}, "#15101c"},
        {"faded_stray.png", {0xff, 0x00, 0xff, 90}, "#ff00ff"},
    };
    for (const Case& c : cases) {
        Image img(2, 2, Rgba::clear());
        img.Set(1, 0, {0x14, 0x10, 0x1c, 255});
        img.Set(0, 1, c.pixel);
        ASSERT_TRUE(img.SavePng((dir / c.file).string()));
    }
    std::ofstream(dir / "damaged.png") << "not a picture";

    int pictures = 0;
    const auto found = OffPalette(TwoColours(), dir, &pictures);
    EXPECT_EQ(pictures, int(std::size(cases)) + 1);
    for (const Case& c : cases) {
        if (c.outside)
            EXPECT_EQ(found.count(c.file) ? found.at(c.file) : std::set<std::string>{},
                      std::set<std::string>{c.outside})
                << c.file;
        else
            EXPECT_EQ(found.count(c.file), 0u) << c.file << ": " << Listing(found);
    }
    EXPECT_EQ(found.count("damaged.png") ? found.at("damaged.png") : std::set<std::string>{},
              std::set<std::string>{"unreadable"});
}

TEST(PaletteContent, EveryPictureUnderAssetsIsPaintedWithTheSharedPalette) {
    const Palette& palette = Palette::Shared();
    ASSERT_GT(palette.colors().size(), 1u) << "assets/palette.json did not load";
    int pictures = 0;
    const auto found = OffPalette(palette, Paths::AssetsDir(), &pictures);
    ASSERT_GT(pictures, 0) << "no pictures found under " << Paths::AssetsDir();
    EXPECT_TRUE(found.empty()) << "Pictures with colours outside assets/palette.json:\n"
                               << Listing(found);
}
