// Names a scene by the path the scene loader knows.
#pragma once

#include <string>

namespace Lyren {

struct SceneReference {
    std::string scenePath;

    SceneReference() = default;
    explicit SceneReference(std::string path) : scenePath(std::move(path)) {}
    const std::string& ScenePath() const { return scenePath; }
    void ScenePath(std::string p) { scenePath = std::move(p); }
    operator const std::string&() const { return scenePath; }  // NOLINT: reads like a name
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}
};

}  // namespace Lyren
