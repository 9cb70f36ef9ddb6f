// The scenes of the game, by the names the scene loader knows.
#pragma once

#include <string>

namespace Lyren::Scenes {

inline constexpr const char* kTitle = "Title";
inline constexpr const char* kWorldSelect = "WorldSelect";
inline constexpr const char* kGame = "Game";
inline constexpr const char* kEditor = "Editor";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kAbout = "About";
inline constexpr const char* kTutorial = "Tutorial";
inline constexpr const char* kScreenLibrary = "ScreenLibrary";

// "game", "title", "worlds"… as typed on the command line; empty when unknown.
std::string FromCommandLine(const std::string& name);

}  // namespace Lyren::Scenes
