#include "engine/Log.h"

#include <cstdio>

namespace eng {
namespace {
bool gEcho = true;
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
}  // namespace

void LogWrite(LogLevel level, std::string_view text) {
    for (LogCapture* c : Captures()) c->lines.push_back({level, std::string(text)});
    if (gEcho) {
        const char* tag = level == LogLevel::Error     ? "error: "
                          : level == LogLevel::Warning ? "warning: "
                                                       : "";
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
}

void SetLogEcho(bool echo) {
    gEcho = echo;
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    std::erase(Captures(), this);
}

int LogCapture::Count(std::string_view needle) const {
    int n = 0;
    for (auto& l : lines) n += l.text.find(needle) != std::string::npos;
    return n;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines) n += l.level == level;
    return n;
}

}  // namespace eng
