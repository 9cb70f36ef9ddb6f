// What the file-reader fuzz targets share: a private temporary folder for the files they hand to
// the game's readers, a trap for a broken promise, and the log kept quiet and captured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace LyrenFuzz {

// Traps, so that libFuzzer keeps the input; `what` names the broken promise in the stack trace.
[[noreturn]] __attribute__((noinline)) inline void Broken(const char* what) {
    (void)what;
    __builtin_trap();
}

// A folder of this process's own under $TMPDIR (or /tmp), made on first use and removed at exit.
const std::string& TempDir();

// Writes the fuzzer's bytes to `path`, replacing what was there.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

std::string_view Text(const uint8_t* data, size_t size);

// True when an error or warning line of `log` names `what` (a file name or path).
bool Reported(const eng::LogCapture& log, std::string_view what);

// One line of text: not empty, no line break.
bool OneLine(std::string_view s);

}  // namespace LyrenFuzz
