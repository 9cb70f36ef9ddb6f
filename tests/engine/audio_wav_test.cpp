#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"

using namespace eng;

namespace {

void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// A WAV file with the given format and raw sample bytes.
std::string Wav(int tag, int channels, int rate, int bits, const std::string& data,
                bool extensible = false) {
    std::string fmt;
    Put(fmt, extensible ? 0xFFFE : uint32_t(tag), 2);
    Put(fmt, uint32_t(channels), 2);
    Put(fmt, uint32_t(rate), 4);
    Put(fmt, uint32_t(rate * channels * bits / 8), 4);
    Put(fmt, uint32_t(channels * bits / 8), 2);
    Put(fmt, uint32_t(bits), 2);
    if (extensible) {
        Put(fmt, 22, 2);
        Put(fmt, uint32_t(bits), 2);
        Put(fmt, 0, 4);
        Put(fmt, uint32_t(tag), 2);
        fmt.append(14, '\0');
    }
    std::string body = "WAVE";
    body += "fmt ";
    Put(body, uint32_t(fmt.size()), 4);
    body += fmt;
    body += "LIST";  // an unrelated chunk of odd length, padded
    Put(body, 3, 4);
    body += "abc";
    body.push_back('\0');
    body += "data";
    Put(body, uint32_t(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    Put(file, uint32_t(body.size()), 4);
    return file + body;
}

std::string Floats(const std::vector<float>& v) {
    std::string s(v.size() * 4, '\0');
    std::memcpy(s.data(), v.data(), s.size());
    return s;
}

}  // namespace

TEST(Wav, WrittenMixReadsBack) {
    std::vector<float> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(0.8f * std::sin(float(i) * 0.05f));
        stereo.push_back(-0.5f * std::cos(float(i) * 0.031f));
    }
    stereo[10] = 3.f;  // out of range: written clamped
    std::string path =
        (std::filesystem::temp_directory_path() / "lyren_wav_roundtrip.wav").string();
    WavWriter w;
    ASSERT_TRUE(w.Open(path));
    ASSERT_TRUE(w.Write(stereo.data(), 2000));
    ASSERT_TRUE(w.Write(stereo.data() + 4000, 2410));
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(w.framesWritten(), 4410u);

    ClipPtr c = LoadWav(path, "roundtrip");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels, 2);
    EXPECT_EQ(c->frames(), 4410u);
    EXPECT_NEAR(c->length(), 0.1f, 1e-6);
    EXPECT_NEAR(c->samples[10], 1.f, 1e-4);
    for (size_t i = 0; i < stereo.size(); ++i)
        if (i != 10) {
            ASSERT_NEAR(c->samples[i], stereo[i], 2.0 / 32767) << i;
        }
    std::filesystem::remove(path);
}

TEST(Wav, ReadsEverySupportedEncoding) {
    const std::vector<float> want{0.f, 0.5f, -0.5f, -1.f};
    struct Case {
        const char* what;
        std::string file;
    };
    std::string pcm8{char(128), char(192), char(64), char(0)};
    std::string pcm16, pcm24, pcm32;
    for (int v : {0, 16384, -16384, -32768}) Put(pcm16, uint32_t(v), 2);
    for (int v : {0, 4194304, -4194304, -8388608}) Put(pcm24, uint32_t(v), 3);
    for (int64_t v : {0LL, 1073741824LL, -1073741824LL, -2147483648LL}) Put(pcm32, uint32_t(v), 4);
    std::string f64(32, '\0');
    for (int i = 0; i < 4; ++i) {
        double d = want[size_t(i)];
        std::memcpy(&f64[size_t(i) * 8], &d, 8);
    }
    std::vector<Case> cases{{"pcm8", Wav(1, 1, 44100, 8, pcm8)},
                            {"pcm16", Wav(1, 1, 44100, 16, pcm16)},
                            {"pcm24", Wav(1, 1, 44100, 24, pcm24)},
                            {"pcm32", Wav(1, 1, 44100, 32, pcm32)},
                            {"float32", Wav(3, 1, 44100, 32, Floats(want))},
                            {"float64", Wav(3, 1, 44100, 64, f64)},
                            {"extensible", Wav(1, 1, 44100, 16, pcm16, true)}};
    for (const Case& c : cases) {
        ClipPtr clip = DecodeWav(c.file, c.what);
        ASSERT_TRUE(clip) << c.what;
        ASSERT_EQ(clip->samples.size(), want.size()) << c.what;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(clip->samples[i], want[i], 1e-6) << c.what << " " << i;
    }
}

TEST(Wav, OtherRatesAreResampled) {
    std::vector<float> slow;
    for (int i = 0; i < 2205; ++i) slow.push_back(float(i) / 2205.f);
    ClipPtr c = DecodeWav(Wav(3, 1, 22050, 32, Floats(slow)), "slow");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sampleRate, kAudioSampleRate);
    EXPECT_EQ(c->frames(), 4410u);
    EXPECT_NEAR(c->length(), 0.1f, 1e-6);
    EXPECT_NEAR(c->samples[1001], (500.5f) / 2205.f, 1e-5)
        << "in between, the neighbours are blended";
}

TEST(Wav, DamagedFilesAreReportedByNameAndGiveNoClip) {
    std::string good = Wav(1, 1, 44100, 16, std::string(8, '\0'));
    std::string cut = good.substr(0, good.size() - 3);
    std::string badAlign = good;
    badAlign[12 + 8 + 12] = 7;  // block align
    std::string noFmt = "RIFF";
    Put(noFmt, 12, 4);
    noFmt += "WAVEdata";
    Put(noFmt, 0, 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases{{"empty", ""},
                            {"not_riff", "hello, this is not a sound file"},
                            {"cut_short", cut},
                            {"no_format", noFmt},
                            {"three_channels", Wav(1, 3, 44100, 16, std::string(12, '\0'))},
                            {"twelve_bits", Wav(1, 1, 44100, 12, std::string(6, '\0'))},
                            {"compressed", Wav(2, 1, 44100, 16, std::string(8, '\0'))},
                            {"zero_rate", Wav(1, 1, 0, 16, std::string(8, '\0'))},
                            {"bad_align", badAlign}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(DecodeWav(c.bytes, c.name)) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_TRUE(log.Contains(c.name)) << c.name;
    }
    LogCapture log;
    EXPECT_FALSE(LoadWav("/nonexistent/lyren.wav", "missing"));
    EXPECT_TRUE(log.Contains("missing"));
}
