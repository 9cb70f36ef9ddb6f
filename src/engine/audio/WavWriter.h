// Writing the mix (or any float samples) to a 16-bit PCM WAV file, either at once or frame
// block by frame block while a headless run goes on.
#pragma once

#include <cstdio>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Logs and returns false when the file can't be created.
    bool Open(const std::string& path, int channels = 2, int sampleRate = kAudioSampleRate);
    // Interleaved samples, clamped to -1 … 1.
    bool Write(const float* samples, size_t frames);
    // Fills in the sizes; the file is complete and readable afterwards.
    bool Close();
    bool isOpen() const { return file_ != nullptr; }
    size_t framesWritten() const { return frames_; }

    static bool WriteFile(const std::string& path, const float* samples, size_t frames,
                          int channels = 2, int sampleRate = kAudioSampleRate);
    static bool WriteClip(const std::string& path, const AudioClip& clip);

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 2;
    int sampleRate_ = kAudioSampleRate;
    size_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace eng
