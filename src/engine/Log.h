// The engine's log: plain lines at three levels. Tests capture lines with LogCapture.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void LogWrite(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) {
    LogWrite(LogLevel::Log, text);
}
inline void LogWarning(std::string_view text) {
    LogWrite(LogLevel::Warning, text);
}
inline void LogError(std::string_view text) {
    LogWrite(LogLevel::Error, text);
}

template <class... A>
void LogInfoF(fmt::format_string<A...> f, A&&... a) {
    LogInfo(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void LogWarningF(fmt::format_string<A...> f, A&&... a) {
    LogWarning(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void LogErrorF(fmt::format_string<A...> f, A&&... a) {
    LogError(fmt::format(f, std::forward<A>(a)...));
}

// Echo to stderr (on by default; tests and benchmarks turn it off).
void SetLogEcho(bool echo);

// While alive, every line is also kept in `lines`. Captures nest; each sees every line.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines;
    int Count(std::string_view needle) const;
    int Count(LogLevel level) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
};

}  // namespace eng
