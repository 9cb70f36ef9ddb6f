#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioLibrary.h"
#include "sound/AudioClipMixer.h"

using namespace Lyren;

// The authored sounds: every table entry has a sound and every sound an entry, and each one
// is loud enough to hear, never clips, and opens and closes without a click.
TEST(SoundContent, EveryClipLoadsCleanAndIsListed) {
    eng::Engine e;
    auto& lib = e.GetModule<eng::AudioLibrary>();
    std::string text;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::Asset("sounds/clips.json"), text));
    AudioClipMixer table;
    eng::LogCapture log;
    table.FromJson(nlohmann::json::parse(text), "clips.json");
    std::vector<std::string> names = eng::AudioLibrary::AvailableNames();
    EXPECT_GE(names.size(), 9u);
    for (const std::string& n : names)
        EXPECT_TRUE(table.Find(n)) << n << " has no clip table entry";

    for (const auto& [name, meta] : table.metaByClip) {
        eng::ClipPtr c = lib.Get(name);
        ASSERT_TRUE(c) << name;
        float peak = 0, sum = 0, jump = 0;
        for (float s : c->samples) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
            sum += s * s;
        }
        for (size_t i = 1; i < c->frames(); ++i)
            for (int ch = 0; ch < c->channels; ++ch)
                jump = std::max(jump, std::fabs(c->Sample(i, ch) - c->Sample(i - 1, ch)));
        float rms = std::sqrt(sum / float(c->samples.size()));
        EXPECT_LT(peak, 0.95f) << name;
        EXPECT_GT(rms, 0.02f) << name;
        size_t last = c->frames() - 1;
        float seam = 0;
        for (int ch = 0; ch < c->channels; ++ch)
            seam = std::max(seam, std::fabs(c->Sample(last, ch) - c->Sample(0, ch)));
        if (meta.category == ClipMeta::ClipCategory::Music) {
            EXPECT_GE(c->length(), 20.f) << name;
            EXPECT_LE(c->length(), 40.f) << name;
            EXPECT_EQ(c->channels, 2) << name;
            EXPECT_LE(seam, jump) << name << ": the loop point is no rougher than the music itself";
        } else {
            EXPECT_LT(c->length(), 3.f) << name;
            EXPECT_LT(std::fabs(c->Sample(0, 0)), 0.01f) << name;
            EXPECT_LT(std::fabs(c->Sample(last, 0)), 0.01f) << name;
        }
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Error) + log.Count(eng::LogLevel::Warning), 0);
}
