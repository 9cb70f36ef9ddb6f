// lyren-save dump FILE        prints a save or screen file as JSON
// lyren-save build JSON FILE  writes FILE from JSON ("-" reads standard input)
// lyren-save screen-text FILE prints a screen file as world text, to be shared
// lyren-save screen-from-text TEXT FILE
//                             writes the first screen of world text as a new screen file
//
// The JSON form is described in progress/nrbf/Json.h; a dump built back gives the same file.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "editor/ScreenText.h"
#include "progress/nrbf/Files.h"
#include "progress/nrbf/Json.h"
#include "progress/records/SaveFile.h"

namespace {

using namespace Lyren::Nrbf;

int Usage() {
    std::fprintf(
        stderr,
        "usage: lyren-save dump FILE\n"
        "       lyren-save build JSON FILE   (JSON may be - for standard input)\n"
        "       lyren-save screen-text FILE\n"
        "       lyren-save screen-from-text TEXT FILE   (TEXT may be -; FILE must be new)\n");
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

std::string ReadText(const std::string& path, bool& ok) {
    ok = true;
    if (path == "-")
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    auto file = ReadWholeFile(path);
    ok = bool(file);
    return ok ? std::move(file.value()) : file.error();
}

int ScreenToText(const std::string& path) {
    auto screen = Lyren::SaveFile::ReadScreen(path);
    if (!screen) return Error(path + ": " + screen.error());
    std::cout << Lyren::ScreenText::Format(screen.value(), Lyren::Environment::kind::Forest);
    return std::cout.good() ? 0 : Error("cannot write the text");
}

int ScreenFromText(const std::string& textPath, const std::string& path) {
    bool ok = false;
    std::string text = ReadText(textPath, ok);
    if (!ok) return Error(text);
    auto screen = Lyren::ScreenText::Parse(text, textPath);
    if (!screen) return Error(textPath + " holds no screen");
    // A screen file already there, readable or not, is somebody's: it is never written over.
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return Error(path + " exists already");
    }
    auto written = Lyren::SaveFile::WriteScreen(path, *screen);
    return written ? 0 : Error(written.error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "dump") return Dump(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "build") return Build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "screen-text") return ScreenToText(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "screen-from-text")
        return ScreenFromText(argv[2], argv[3]);
    return Usage();
}
