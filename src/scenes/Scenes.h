// Scene assembly: the game's layers and sorting layers, the application hub, and every scene
// registered with the engine by name.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/Engine.h"

namespace Lyren::Scenes {

// Every scene of the game: the name the loader knows, the name typed after --scene, and what
// builds it. A new scene is one row here.
struct SceneEntry {
    const char* name;
    const char* commandLine;
    std::function<void(eng::Engine&)> build;
};
std::span<const SceneEntry> SceneTable();
// "title, worlds, game, …" for the usage text.
std::string CommandLineNames();

// Starts the tune the clip table gives `scene`, unless it already plays. Every scene registered
// by Setup does this once it is built.
void StartSceneMusic(eng::Engine& e, const std::string& scene);

// Names the physics and sorting layers and registers every scene. Call once per engine.
void Setup(eng::Engine& e);

// The application hub with its clocks, transitions and sound sources. Every scene builds one;
// a second one removes itself, so the first survives.
eng::Object* BuildHub(eng::Engine& e);

}  // namespace Lyren::Scenes
