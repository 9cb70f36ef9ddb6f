#include "scenes/SceneNames.h"

#include "scenes/Generator.h"
#include "scenes/Practice.h"

namespace Lyren::Scenes {

namespace {

struct SceneName {
    const char* name;
    const char* commandLine;
};

// Every scene of the table in Scenes.cpp, by both its names. Kept apart from the builders so that
// reading a command line or a script needs none of the scenes themselves.
constexpr SceneName kNames[] = {
    {kTitle, "title"},         {kWorldSelect, "worlds"},    {kGame, "game"},
    {kEditor, "editor"},       {kSettings, "settings"},     {kAbout, "about"},
    {kTutorial, "tutorial"},   {kScreenLibrary, "library"}, {kPractice, "practice"},
    {kGenerator, "generator"},
};

}  // namespace

std::string FromCommandLine(const std::string& n) {
    for (const SceneName& s : kNames)
        if (n == s.commandLine || n == s.name) return s.name;
    return {};
}

}  // namespace Lyren::Scenes
