// The terrain content every environment needs: a ground rule tile that has exactly one picture
// for each way its eight neighbours can be ground, and grass and ivy templates that build.
#include <gtest/gtest.h>

#include <set>

#include "engine/tilemap/RuleTile.h"
#include "world/TerrainTiles.h"
#include "writer_scene.h"

using namespace Lyren;

TEST(TerrainContent, EachGroundTileHasOnePictureForEveryNeighbourhood) {
    for (const Environment& env : TestLibrary().environments) {
        auto* rule = dynamic_cast<eng::RuleTile*>(TerrainTiles::Get(env.rule));
        ASSERT_NE(rule, nullptr) << env.rule;
        std::set<const eng::Sprite*> pictures;
        for (int mask = 0; mask < 256; ++mask) {
            eng::Tilemap map;  // cells only: no object needed
            map.SetTile({0, 0, 0}, rule);
            for (int i = 0; i < 8; ++i)
                if (mask & (1 << i)) map.SetTile(eng::RuleTile::kOffsets[size_t(i)], rule);
            int matching = 0;
            for (const auto& r : rule->rules) matching += rule->Matches(r, {0, 0, 0}, map);
            ASSERT_EQ(matching, 1) << env.rule << " neighbours " << mask;
            pictures.insert(map.GetSprite({0, 0, 0}).get());
        }
        // Four quarters, each an outer corner, an edge either way, an inner corner or full.
        EXPECT_EQ(pictures.size(), 47u) << env.rule;
    }
}

TEST(TerrainContent, EveryEnvironmentWritesAScreenWithoutComplaint) {
    for (int k = 0; k < Environment::kindCount; ++k) {
        eng::LogCapture log;
        WriterScene s(false, Environment::kind(k));
        s.Write(3, 1, {"..s#s.....", "w........."});
        EXPECT_EQ(log.Count(eng::LogLevel::Error) + log.Count(eng::LogLevel::Warning), 0)
            << Environment::KindName(Environment::kind(k)) << ": "
            << (log.lines.empty() ? "" : log.lines.front().text);
        EXPECT_NE(s.writer->ruleTile(), nullptr);
        EXPECT_EQ(s.writer->grassList.size(), 10u);
        EXPECT_EQ(s.writer->ivyList.size(), 2u);
        ASSERT_NE(s.writer->windowTile, nullptr);
        ASSERT_NE(s.writer->solutionTile, nullptr);
    }
}
