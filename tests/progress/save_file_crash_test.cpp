// A save cut short by the process dying: a child saves two records by turns until it is killed at
// a random moment, and the file then holds one of the two whole, never a mixture or a torn end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "progress/nrbf/Files.h"
#include "progress/records/SaveCodec.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;

namespace {

SaveData Tower(int jumps) {
    SaveData d;
    d.world = World("Tower");
    d.world.id = "tower";
    for (int s = 0; s < 40; ++s) {
        Screen screen;
        for (size_t i = 0; i < screen.blocks.size(); ++i)
            screen.blocks[i].kind = Block::Kind((int(i) + s + jumps) % 4);
        d.world.screens.push_back(screen);
    }
    d.jumps = jumps;
    d.playedTutorial = true;
    return d;
}

TEST(SaveFileCrash, AKilledSaveLeavesTheOldOrTheNewRecord) {
    std::string dir = testing::TempDir() + "/save-crash";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = dir + "/SaveData.dat";
    const SaveData a = Tower(1), b = Tower(2);
    const std::string bytesA = SaveCodec().Encode(a).value(),
                      bytesB = SaveCodec().Encode(b).value();
    ASSERT_TRUE(SaveFile::Write(path, a).ok());

    // Kill anywhere within the first few saves, however fast this disk is.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SaveFile::Write(path, a).ok());
    auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicros(0, int(oneSave.count()) * 4 + 100);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) (void)SaveFile::Write(path, i % 2 ? a : b);
        }
        usleep(useconds_t(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        auto bytes = Nrbf::ReadWholeFile(path);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        bool isA = bytes.value() == bytesA, isB = bytes.value() == bytesB;
        ASSERT_TRUE(isA || isB) << "round " << round << ": " << bytes.value().size() << " bytes";
        (isA ? sawA : sawB)++;
        auto loaded = SaveFile::Read(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(loaded.value().jumps, isA ? 1 : 2);
    }
    // Both records were caught on disk at some point, so the kills did land mid-sequence.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
