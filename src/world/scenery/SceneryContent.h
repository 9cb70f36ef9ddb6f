// The environments' backdrops, read from assets/scenery/: the template named "forest background"
// is scenery/forest_background.json (spaces as underscores). Each backdrop is a root that follows
// the view, with its depths, the decoration of the starting screen, mist, leaves, light beams and
// shines, and the environment's ambient sounds; scenery/README.md describes the file.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace Lyren {

class Environment;

namespace SceneryContent {

// The file a backdrop template is read from, relative to assets/.
std::string FileOf(const std::string& templateName);

// Registers the backdrop template of every environment of the data library that names one.
// A backdrop whose file is missing or damaged is reported when it is made, and is then empty.
void RegisterTemplates(eng::Engine& e);
// Registers one backdrop template by name.
void RegisterTemplate(eng::Engine& e, const std::string& templateName);

// What the camera clears to behind an environment's backdrop (its "clear" colour), black when
// there is none.
eng::Rgba ClearColour(const Environment* environment);

}  // namespace SceneryContent
}  // namespace Lyren
