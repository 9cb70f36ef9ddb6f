#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace LyrenFuzz {

namespace {
std::string& Dir() {
    static std::string dir;
    return dir;
}
void RemoveDir() {
    std::error_code ec;
    if (!Dir().empty()) std::filesystem::remove_all(Dir(), ec);
}
}  // namespace

const std::string& TempDir() {
    if (Dir().empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lyren-fuzz-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            std::perror("lyren fuzz: mkdtemp");
            std::abort();
        }
        Dir() = buf.data();
        std::atexit(RemoveDir);
        eng::SetLogEcho(false);
    }
    return Dir();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

bool Reported(const eng::LogCapture& log, std::string_view what) {
    for (const eng::LogLine& l : log.lines)
        if (l.level != eng::LogLevel::Log && l.text.find(what) != std::string::npos) return true;
    return false;
}

bool OneLine(std::string_view s) {
    return !s.empty() && s.find('\n') == std::string_view::npos;
}

}  // namespace LyrenFuzz
