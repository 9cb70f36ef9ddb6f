#include "engine/audio/WavReader.h"

#include <cstdint>
#include <cstring>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace eng {
namespace {

uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Format {
    uint16_t tag = 0;  // 1 PCM, 3 float
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

float ReadSample(const unsigned char* p, const Format& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        double v;
        std::memcpy(&v, p, 8);
        return float(v);
    }
    switch (f.bits) {
        case 8:
            return (float(p[0]) - 128.f) / 128.f;
        case 16:
            return float(int16_t(U16(p))) / 32768.f;
        case 24: {
            int32_t v =
                int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.f;
        }
        default:
            return float(double(int32_t(U32(p))) / 2147483648.0);
    }
}

}  // namespace

ClipPtr DecodeWav(std::string_view bytes, const std::string& name) {
    auto fail = [&](std::string_view why) -> ClipPtr {
        LogErrorF("Sound file '{}' couldn't be read: {}", name, why);
        return nullptr;
    };
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    Format f;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const unsigned char* id = d + pos;
        size_t size = U32(d + pos + 4);
        pos += 8;
        if (size > n - pos) {
            if (std::memcmp(id, "data", 4) == 0) return fail("the sample data is cut short");
            return fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            const unsigned char* p = d + pos;
            f.tag = U16(p);
            f.channels = U16(p + 2);
            f.rate = U32(p + 4);
            f.blockAlign = U16(p + 12);
            f.bits = U16(p + 14);
            if (f.tag == 0xFFFE) {  // extensible: the real tag opens the sub-format
                if (size < 40) return fail("the extensible format chunk is too short");
                f.tag = U16(p + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = d + pos;
            dataSize = size;
        }
        pos += size + (size & 1);  // chunks are padded to even lengths
    }
    if (!haveFormat) return fail("no format chunk");
    if (!data) return fail("no sample data");
    if (f.tag != 1 && f.tag != 3) return fail(fmt::format("unsupported encoding {}", f.tag));
    bool bitsOk = f.tag == 1 ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                             : (f.bits == 32 || f.bits == 64);
    if (!bitsOk) return fail(fmt::format("unsupported sample size of {} bits", f.bits));
    if (f.channels != 1 && f.channels != 2)
        return fail(fmt::format("{} channels (1 or 2 are played)", f.channels));
    if (f.rate < 1000 || f.rate > 384000) return fail(fmt::format("sample rate {}", f.rate));
    int bytesPerSample = f.bits / 8;
    if (f.blockAlign != bytesPerSample * f.channels)
        return fail("the frame size doesn't match the format");

    size_t frames = dataSize / size_t(f.blockAlign);
    std::vector<float> samples(frames * size_t(f.channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = ReadSample(data + i * size_t(bytesPerSample), f);
        // Float files may hold anything; a NaN would poison every mix it reaches.
        if (!(v == v)) v = 0;
        samples[i] = v;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = f.channels;
    clip->samples = ResampleToMixRate(samples, f.channels, int(f.rate));
    return clip;
}

ClipPtr LoadWav(const std::string& path, const std::string& name) {
    std::string bytes;
    if (!Paths::ReadFile(path, bytes)) {
        LogErrorF("Sound file '{}' couldn't be opened ({})", name, path);
        return nullptr;
    }
    return DecodeWav(bytes, name);
}

}  // namespace eng
