#include "engine/tilemap/Tilemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/TileAsset.h"
#include "engine/tilemap/TilemapRenderer.h"

using namespace eng;

namespace {

SpritePtr Named(const char* name) {
    auto s = Sprite::Create(Texture::Create(16, 16, Rgba::white()), {0, 0, 16, 16});
    s->name = name;
    return s;
}

std::string NameAt(const Tilemap& m, Vec3i c) {
    SpritePtr s = m.GetSprite(c);
    return s ? s->name : "-";
}

// Drawn "alone" unless its neighbours match `pattern`, then drawn as `name`.
void OneRule(RuleTile& t, std::vector<std::string> pattern, const char* name) {
    t.defaultSprite = Named("alone");
    RuleTile::Rule r;
    EXPECT_TRUE(r.SetPattern(pattern)) << name;
    r.sprite = Named(name);
    t.rules = {r};
}

// Ground with edges and corners: the rule tile a screen's terrain uses, in miniature.
std::shared_ptr<RuleTile> Ground() {
    auto t = std::make_shared<RuleTile>();
    t->defaultSprite = Named("inner");
    auto add = [&](const char* name, std::vector<std::string> rows) {
        RuleTile::Rule r;
        EXPECT_TRUE(r.SetPattern(rows)) << name;
        r.sprite = Named(name);
        t->rules.push_back(r);
    };
    add("lone", {"?.?", ".+.", "?.?"});
    add("top left", {"?.?", ".+#", "?#?"});
    add("top right", {"?.?", "#+.", "?#?"});
    add("top", {"?.?", "#+#", "?#?"});
    add("left", {"?#?", ".+#", "?#?"});
    add("right", {"?#?", "#+.", "?#?"});
    add("bottom", {"?#?", "?+?", "?.?"});
    add("cave corner", {"##.", "#+#", "###"});
    return t;
}

struct MapScene {
    Engine e;
    Tilemap* map;
    MapScene() {
        SetLogEcho(false);
        map = e.CreateObject("map")->AddComponent<Tilemap>();
    }
    void Fill(TileBase* t, int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) map->SetTile({x, y}, t);
    }
};

}  // namespace

TEST(RuleTiles, PickEdgesAndCornersFromTheNeighbours) {
    auto ground = Ground();
    Tile other;
    struct Case {
        Vec3i cell;
        const char* want;
    };
    MapScene s;
    s.Fill(ground.get(), 0, 0, 3, 2);  // 4 wide, 3 tall
    s.map->SetTile({3, 2},
                   nullptr);  // a notch at the top right: (2, 2)'s right and (3, 1)'s top open
    s.map->SetTile({8, 8}, ground.get());
    s.map->SetTile({5, 0}, ground.get());
    s.map->SetTile({6, 0}, &other);  // a different tile is "not this"
    const Case cases[] = {
        {{0, 2}, "top left"}, {{1, 2}, "top"},   {{2, 2}, "top right"},   {{3, 1}, "top right"},
        {{0, 1}, "left"},     {{1, 1}, "inner"}, {{2, 1}, "cave corner"}, {{1, 0}, "bottom"},
        {{8, 8}, "lone"},     {{5, 0}, "lone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameAt(*s.map, c.cell), c.want) << c.cell.x << "," << c.cell.y;
}

TEST(RuleTiles, FirstMatchingRuleWinsAndMalformedPatternsAreRefused) {
    auto t = Ground();
    RuleTile::Rule any;
    ASSERT_TRUE(any.SetPattern({"???", "?+?", "???"}));
    any.sprite = Named("any");
    t->rules.insert(t->rules.begin() + 1, any);  // after "lone", before every edge
    MapScene s;
    s.Fill(t.get(), 0, 0, 2, 2);
    s.map->SetTile({9, 9}, t.get());
    EXPECT_EQ(NameAt(*s.map, {1, 1}), "any");
    EXPECT_EQ(NameAt(*s.map, {9, 9}), "lone");

    RuleTile::Rule bad;
    for (std::vector<std::string> rows : std::vector<std::vector<std::string>>{
             {"???", "???"}, {"????", "?+?", "???"}, {"?x?", "?+?", "???"}})
        EXPECT_FALSE(bad.SetPattern(rows));
}

TEST(TilemapCells, ChangingACellRefreshesItsEightNeighbours) {
    RuleTile t;
    t.defaultSprite = Named("alone");
    RuleTile::Rule diag, below;
    ASSERT_TRUE(diag.SetPattern({"..#", ".+.", "..."}));
    ASSERT_TRUE(below.SetPattern({"...", ".+.", ".#."}));
    diag.sprite = Named("diagonal");
    below.sprite = Named("below");
    t.rules = {diag, below};
    MapScene s;
    s.map->SetTile({0, 0}, &t);
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "alone");
    s.map->SetTile({1, 1}, &t);
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "diagonal") << "a diagonal neighbour refreshes too";
    EXPECT_EQ(NameAt(*s.map, {1, 1}), "alone");
    s.map->SetTile({1, 1}, nullptr);
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "alone") << "clearing a cell refreshes its neighbours";
    s.map->SetTile({0, -1}, &t);
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "below");
    EXPECT_FALSE(s.map->HasTile({1, 1}));
    EXPECT_EQ(s.map->GetTile<RuleTile>({0, -1}), &t);
}

// Writing many cells in a batch ends with the same sprites as writing them one by one,
// across storage blocks, with cells cleared and written again inside the batch.
TEST(TilemapCells, ABatchEndsWithTheSameSpritesAsSingleWrites) {
    auto t = Ground();
    MapScene one, many;
    auto write = [&](Tilemap& m) {
        for (int x = 12; x < 20; ++x)
            for (int y = 12; y < 18; ++y) m.SetTile({x, y}, t.get());
        m.SetTile({15, 15}, nullptr);
        m.SetTile({16, 12}, nullptr);
        m.SetTile({16, 12}, t.get());
        m.SetTile({19, 17}, nullptr);
    };
    write(*one.map);
    {
        Tilemap::Batch outer(*many.map);
        Tilemap::Batch inner(*many.map);  // nested: only the outer one refreshes
        write(*many.map);
    }
    for (int x = 11; x <= 20; ++x)
        for (int y = 11; y <= 18; ++y)
            EXPECT_EQ(NameAt(*many.map, {x, y}), NameAt(*one.map, {x, y})) << x << "," << y;

    // Inside an open batch the neighbours wait; the changed cell itself is up to date.
    MapScene s;
    s.map->SetTile({0, 0}, t.get());
    const std::string alone = NameAt(*s.map, {0, 0});
    s.map->BeginBatch();
    s.map->SetTile({1, 0}, t.get());
    EXPECT_EQ(NameAt(*s.map, {0, 0}), alone);
    EXPECT_NE(NameAt(*s.map, {1, 0}), alone);
    s.map->EndBatch();
    EXPECT_NE(NameAt(*s.map, {0, 0}), alone);
}

TEST(RuleTiles, RulesChangedInPlaceAreTakenUpWhenAnnounced) {
    RuleTile t;
    OneRule(t, {"...", ".+#", "..."}, "right");
    MapScene s;
    s.map->SetTile({0, 0}, &t);
    s.map->SetTile({1, 0}, &t);
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "right");
    ASSERT_TRUE(t.rules[0].SetPattern({"...", "#+.", "..."}));  // now: a neighbour on the left
    t.RulesChanged();
    s.map->RefreshTile({0, 0});
    s.map->RefreshTile({1, 0});
    EXPECT_EQ(NameAt(*s.map, {0, 0}), "alone");
    EXPECT_EQ(NameAt(*s.map, {1, 0}), "right");
}

// Cells are stored in blocks of 16 × 16; order and neighbours must not see the seams.
TEST(TilemapCells, OrderAndNeighboursHoldAcrossStorageBlocks) {
    Tile t;
    MapScene s;
    std::vector<Vec3i> placed = {{0, 0},   {-1, 0}, {15, 15},  {16, 15}, {-17, 15},
                                 {3, -16}, {40, 2}, {2, 2, 1}, {-1, -1}, {16, 16}};
    for (Vec3i c : placed) s.map->SetTile(c, &t);
    s.map->SetTile({40, 2}, nullptr);
    placed.erase(std::find(placed.begin(), placed.end(), Vec3i{40, 2}));
    std::sort(placed.begin(), placed.end(), Tilemap::DrawOrder{});
    std::vector<Vec3i> listed;
    for (const auto& [cell, c] : s.map->cells()) {
        EXPECT_EQ(c.tile, &t);
        listed.push_back(cell);
    }
    EXPECT_EQ(listed, placed);
    EXPECT_EQ(s.map->tileCount(), placed.size());

    RuleTile r;
    OneRule(r, {"..#", ".+.", "..."}, "diagonal");
    s.map->SetTile({31, 31}, &r);
    s.map->SetTile({32, 32}, &r);  // up and right, in the next block both ways
    EXPECT_EQ(NameAt(*s.map, {31, 31}), "diagonal");
    s.map->ClearAllTiles();
    EXPECT_EQ(s.map->tileCount(), 0u);
    EXPECT_EQ(s.map->cells().begin(), s.map->cells().end());
    EXPECT_FALSE(s.map->HasTile({0, 0}));
}

namespace {
// "#" where the neighbour holds the tile, "." where not, in RuleTile::kOffsets order.
std::string NeighbourhoodName(unsigned mask) {
    std::string n;
    for (size_t i = 0; i < 8; ++i) n += (mask >> i) & 1u ? '#' : '.';
    return n;
}

// A rule for each of the 256 neighbourhoods, its sprite named after it: the name a cell shows
// says which neighbours its tile saw.
std::shared_ptr<RuleTile> EveryNeighbourhood() {
    auto t = std::make_shared<RuleTile>();
    t->defaultSprite = Named("none");
    for (unsigned mask = 0; mask < 256; ++mask) {
        RuleTile::Rule r;
        for (size_t i = 0; i < 8; ++i)
            r.neighbors[i] =
                (mask >> i) & 1u ? RuleTile::Neighbor::This : RuleTile::Neighbor::NotThis;
        r.sprite = Named(NeighbourhoodName(mask).c_str());
        t->rules.push_back(r);
    }
    return t;
}
}  // namespace

// A ragged patch laid over the corner where four storage blocks meet: the cells on the left and
// bottom edges of a block must see their neighbours in the blocks to the left and below, at
// negative cells as at positive ones.
TEST(RuleTiles, CellsOnTheLeftAndBottomEdgesOfAStorageBlockSeeTheBlocksBeside) {
    auto t = EveryNeighbourhood();
    // Rows from y = 2 down to y = -2, columns from x = -2 to 2; (0, 0) is a block's bottom left.
    const std::vector<std::string> rows = {
        ".#.##",  //
        "##.##",  //
        "#.###",  //
        ".#.#.",  //
        "###.#",  //
    };
    std::vector<Vec3i> patch;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (rows[size_t(r)][size_t(c)] == '#') patch.push_back({c - 2, 2 - r, 0});
    auto expected = [&](Vec3i at) {
        unsigned mask = 0;
        for (size_t i = 0; i < 8; ++i)
            if (std::find(patch.begin(), patch.end(), at + RuleTile::kOffsets[i]) != patch.end())
                mask |= 1u << i;
        return NeighbourhoodName(mask);
    };
    for (Vec3i corner : {Vec3i{16, 16, 0}, Vec3i{0, 0, 0}, Vec3i{-16, -32, 0}, Vec3i{32, -16, 0}}) {
        MapScene s;
        for (Vec3i c : patch) s.map->SetTile(corner + c, t.get());
        for (Vec3i c : patch)
            EXPECT_EQ(NameAt(*s.map, corner + c), expected(c))
                << "cell " << (corner + c).x << "," << (corner + c).y;
    }
}

TEST(TilemapCells, ColoursHoldOnlyOnceTheLockIsTakenOff) {
    Tile marker;
    marker.sprite = Named("marker");
    auto ground = Ground();
    MapScene s;
    const Vec3i c{5, 5};
    s.map->SetTile(c, &marker);
    s.map->SetColor(c, Rgba::clear());
    EXPECT_EQ(s.map->GetColor(c), Rgba::white()) << "a tile's colour is locked by default";
    s.map->RemoveTileFlags(c, TileFlags::LockColor);
    EXPECT_EQ(s.map->GetTileFlags(c), TileFlags::None);
    s.map->SetColor(c, Rgba::clear());
    s.map->SetTile({5, 6}, ground.get());  // refreshes the marker's cell
    EXPECT_EQ(s.map->GetColor(c), Rgba::clear()) << "a refresh keeps an unlocked cell's colour";
    s.map->SetTile(c, &marker);
    EXPECT_EQ(s.map->GetColor(c), Rgba::white()) << "placing the tile again starts afresh";
    s.map->SetColor({9, 9}, Rgba::black());  // an empty cell: nothing happens
    EXPECT_FALSE(s.map->HasTile({9, 9}));
}

TEST(TilemapCells, CellAndWorldPositionsAndBounds) {
    MapScene s;
    s.map->object->localPosition = {0.5f, 1, 0};
    struct Case {
        Vec3 world;
        Vec3i cell;
    };
    const Case cases[] = {
        {{0.5f, 1}, {0, 0}},
        {{0.5f + 0.16f * 2, 1 + 0.16f * 3}, {2, 3}},
        {{0.49f, 0.99f}, {-1, -1}},
        {{0.5f + 0.159f, 1.159f}, {0, 0}},
        {{0.5f - 0.16f * 7, 1}, {-7, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.map->WorldToCell(c.world), c.cell) << c.world.x << "," << c.world.y;
    Vec3 corner = s.map->CellToWorld({2, 3}), centre = s.map->GetCellCenterWorld({2, 3});
    EXPECT_NEAR(corner.x, 0.82f, 1e-5);
    EXPECT_NEAR(corner.y, 1.48f, 1e-5);
    EXPECT_NEAR(centre.x, 0.90f, 1e-5);
    EXPECT_NEAR(centre.y, 1.56f, 1e-5);

    Tile t;
    EXPECT_TRUE(s.map->cellBounds().empty());
    for (Vec3i c : {Vec3i{0, 0}, Vec3i{3, -2}, Vec3i{1, 5}}) s.map->SetTile(c, &t);
    CellBounds b = s.map->cellBounds();
    EXPECT_EQ(b.min, (Vec3i{0, -2, 0}));
    EXPECT_EQ(b.max, (Vec3i{3, 5, 0}));
    EXPECT_EQ(s.map->tileCount(), 3u);
    s.map->ClearAllTiles();
    EXPECT_TRUE(s.map->cellBounds().empty());
}

TEST(TilemapDrawing, CellsDrawAtTheirPlaceTintedByTheirColour) {
    MapScene s;
    Renderer& r = s.e.GetModule<Renderer>();
    r.Resize(32, 32);
    Object* cam = s.e.CreateObject("cam");
    cam->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 0.16f;
    s.map->object->AddComponent<TilemapRenderer>();
    Tile t;
    t.sprite = Sprite::Create(Texture::Create(16, 16, Rgba::white()), {0, 0, 16, 16});
    t.flags = TileFlags::None;
    s.map->SetTile({0, 0}, &t);
    s.map->SetTile({-1, -1}, &t);
    s.map->SetColor({-1, -1}, {1, 0, 0, 1});
    s.map->SetTile({40, 40}, &t);  // far outside the view
    s.e.Frame(0.02f);
    const Image& pic = r.mainPicture();
    EXPECT_EQ(pic.GetPicture(16, 16), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pic.GetPicture(31, 31), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pic.GetPicture(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pic.GetPicture(15, 15), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pic.GetPicture(16, 15), (Pixel{0, 0, 0, 255}));
}

TEST(TileAssets, RuleTilesLoadFromASheetAndTheirRules) {
    SetLogEcho(false);
    auto dir = std::filesystem::path(testing::TempDir()) / "lyren_tiles";
    std::filesystem::create_directories(dir);
    // A sheet of 2 × 1 cells of 4 × 4 pixels: red, then blue.
    Image sheet(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            sheet.At(x, y) = x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    ASSERT_TRUE(sheet.SavePng((dir / "sheet.png").string()));
    std::ofstream(dir / "ground.json") << R"({
        "kind": "rule", "sheet": "sheet.png", "cell": [4, 4], "pixelsPerUnit": 25,
        "default": [0, 0],
        "rules": [{"sprite": [1, 0], "neighbors": ["?.?", "?+?", "???"]},
                  {"sprite": [0, 0], "neighbors": ["bad"]}]})";
    LogCapture log;
    auto tile = LoadTileAsset((dir / "ground.json").string());
    ASSERT_TRUE(tile);
    EXPECT_EQ(log.Count("ground.json"), 1) << "the malformed rule is reported and skipped";
    auto* rule = dynamic_cast<RuleTile*>(tile.get());
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->rules.size(), 1u);
    EXPECT_EQ(rule->rules[0].sprite->rect, (PixelRect{4, 0, 4, 4}));
    EXPECT_FLOAT_EQ(rule->rules[0].sprite->size().x, 0.16f);
    MapScene s;
    s.map->SetTile({0, 0}, tile.get());
    s.map->SetTile({0, -1}, tile.get());
    EXPECT_EQ(s.map->GetSprite({0, 0})->rect.x, 4) << "open above: the rule's sprite";
    EXPECT_EQ(s.map->GetSprite({0, -1})->rect.x, 0) << "covered: the default";

    struct Bad {
        const char* json;
        const char* logged;
    };
    const Bad bads[] = {
        {"{", "not valid JSON"},
        {R"({"kind": "rule"})", "names no sheet"},
        {R"({"kind": "rule", "sheet": "nope.png"})", "nope.png"},
        {R"({"kind": "wall", "sheet": "sheet.png"})", "unknown kind"},
        {R"({"kind": "tile", "sheet": "sheet.png", "sprite": [5, 5]})", "outside its sheet"},
    };
    for (const Bad& b : bads) {
        std::ofstream(dir / "bad.json") << b.json;
        LogCapture l;
        EXPECT_EQ(LoadTileAsset((dir / "bad.json").string()), nullptr) << b.json;
        EXPECT_TRUE(l.Contains(b.logged)) << b.json;
    }
    EXPECT_EQ(LoadTileAsset((dir / "missing.json").string()), nullptr);
}
