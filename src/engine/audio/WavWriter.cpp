#include "engine/audio/WavWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace eng {
namespace {
void Put16(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Header(unsigned char* h, int channels, int rate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, uint32_t(channels));
    Put32(h + 24, uint32_t(rate));
    Put32(h + 28, uint32_t(rate * channels * 2));
    Put16(h + 32, uint32_t(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int channels, int sampleRate) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        LogErrorF("Couldn't create the sound file {}", path);
        return false;
    }
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = false;
    unsigned char h[44];
    Header(h, channels, sampleRate, 0);
    if (std::fwrite(h, 1, 44, file_) != 44) failed_ = true;
    return !failed_;
}

bool WavWriter::Write(const float* samples, size_t frames) {
    if (!file_) return false;
    std::vector<unsigned char> buf(frames * size_t(channels_) * 2);
    for (size_t i = 0; i < frames * size_t(channels_); ++i) {
        float v = samples[i];
        if (!(v == v)) v = 0;
        v = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
        auto s = int16_t(std::lround(v * 32767.f));
        Put16(&buf[i * 2], uint16_t(s));
    }
    if (std::fwrite(buf.data(), 1, buf.size(), file_) != buf.size()) failed_ = true;
    frames_ += frames;
    return !failed_;
}

bool WavWriter::Close() {
    if (!file_) return true;
    unsigned char h[44];
    Header(h, channels_, sampleRate_, uint32_t(frames_ * size_t(channels_) * 2));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, 44, file_) != 44) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) LogErrorF("Couldn't write the sound file {}", path_);
    return !failed_;
}

bool WavWriter::WriteFile(const std::string& path, const float* samples, size_t frames,
                          int channels, int sampleRate) {
    WavWriter w;
    if (!w.Open(path, channels, sampleRate)) return false;
    w.Write(samples, frames);
    return w.Close();
}

bool WavWriter::WriteClip(const std::string& path, const AudioClip& clip) {
    return WriteFile(path, clip.samples.data(), clip.frames(), clip.channels, clip.sampleRate);
}

}  // namespace eng
