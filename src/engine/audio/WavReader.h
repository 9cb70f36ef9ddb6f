// Reading WAV files: PCM 8, 16, 24 and 32 bit and 32/64-bit float, mono or stereo, any rate
// (resampled to the mixer's). A damaged or unsupported file is logged with its name and gives
// no clip.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace eng {

// `bytes` is the whole file; `name` becomes the clip's name and is used in messages.
ClipPtr DecodeWav(std::string_view bytes, const std::string& name);
ClipPtr LoadWav(const std::string& path, const std::string& name);

}  // namespace eng
