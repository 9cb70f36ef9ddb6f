// lyren-save dump FILE        prints a save or screen file as JSON
// lyren-save build JSON FILE  writes FILE from JSON ("-" reads standard input)
//
// The JSON form is described in progress/nrbf/Json.h; a dump built back gives the same file.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "progress/nrbf/Files.h"
#include "progress/nrbf/Json.h"

namespace {

using namespace Lyren::Nrbf;

int Usage() {
    std::fprintf(stderr,
                 "usage: lyren-save dump FILE\n"
                 "       lyren-save build JSON FILE   (JSON may be - for standard input)\n");
    return 2;
}

int Error(const std::string& message) {
    std::fprintf(stderr, "lyren-save: %s\n", message.c_str());
    return 1;
}

int Dump(const std::string& path) {
    auto value = LoadValue(path);
    if (!value) return Error(value.error());
    // Strings in the file are valid UTF-8 once read, so nothing needs replacing here.
    std::cout << ToJson(value.value()).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return std::cout.good() ? 0 : Error("cannot write the dump");
}

int Build(const std::string& jsonPath, const std::string& path) {
    std::string text;
    if (jsonPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        auto file = ReadWholeFile(jsonPath);
        if (!file) return Error(file.error());
        text = std::move(file.value());
    }
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return Error(jsonPath + " is not valid JSON");
    auto value = FromJson(json);
    if (!value) return Error(jsonPath + ": " + value.error());
    Status saved = SaveValue(path, value.value());
    return saved ? 0 : Error(saved.error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "dump") return Dump(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "build") return Build(argv[2], argv[3]);
    return Usage();
}
