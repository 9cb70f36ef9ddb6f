// libFuzzer target for the save-file reader. Any input must either fail with a one-line message
// or read into a value that writes, reads back and converts to JSON and back consistently.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "progress/nrbf/Json.h"
#include "progress/nrbf/Reader.h"
#include "progress/nrbf/Writer.h"

namespace {

using namespace Lyren::Nrbf;

// Traps, so that libFuzzer keeps the input; `what` names the broken promise in the stack trace.
[[noreturn]] __attribute__((noinline)) void Broken(const char* what) {
    (void)what;
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Reader reader;
    auto read = reader.Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        if (read.error().empty() || read.error().find('\n') != std::string::npos)
            Broken("a failure without a one-line message");
        return 0;
    }
    // The first rewrite may normalise (shared equal strings, struct flags); after that the
    // bytes must be a fixed point.
    auto first = Writer().Write(read.value());
    if (!first) Broken("a value read from a file cannot be written");
    auto again = reader.Read(first.value());
    if (!again) Broken("a rewritten file does not read back");
    auto second = Writer().Write(again.value());
    if (!second || second.value() != first.value()) Broken("rewriting is not stable");

    auto json = FromJson(Json::parse(ToJson(again.value()).dump()));
    if (!json || !(json.value() == again.value())) Broken("the JSON form loses something");
    return 0;
}
