// Every scene the game can open plays a tune the clip table lists as music.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "scenes/Scenes.h"
#include "sound/SoundHub.h"

TEST(SceneMusic, EverySceneNamesATuneOfTheClipTable) {
    eng::Engine e;
    eng::LogCapture log;
    Lyren::SoundHub* hub = Lyren::SoundHub::Create(e);
    for (const Lyren::Scenes::SceneEntry& s : Lyren::Scenes::SceneTable()) {
        eng::ClipPtr tune = hub->SceneMusic(s.name);
        ASSERT_TRUE(tune) << s.name;
        const Lyren::ClipMeta* meta = hub->GetClipMeta(tune);
        ASSERT_TRUE(meta) << s.name;
        EXPECT_EQ(meta->category, Lyren::ClipMeta::ClipCategory::Music) << s.name;
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Error) + log.Count(eng::LogLevel::Warning), 0);
}
