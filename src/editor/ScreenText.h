// A single screen as the plain text of a world file (one world of one screen), so that a screen
// can be shared by mail or chat and painted again elsewhere.
#pragma once

#include <optional>
#include <string>

#include "world/records/Environment.h"
#include "world/records/Screen.h"

namespace Lyren::ScreenText {

std::string Format(const Screen& screen, Environment::kind environment,
                   const std::string& name = "Shared screen");
// The first screen of a world text; nothing (logged with `fileName`) when the text is malformed
// or holds no screen.
std::optional<Screen> Parse(const std::string& text, const std::string& fileName);

}  // namespace Lyren::ScreenText
