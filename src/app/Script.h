// Scripted runs: a plain-text list of commands that drives a headless run frame by frame, so
// whole flows of the game can be played and checked without a window.
#pragma once

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace Lyren {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Press,
        Move,
        Release,
        Drag,
        Tap,
        Key,
        Screenshot,
        ExpectScene,
        UntilScene,
        UntilLanded,
        AutoPlay
    };
    Kind kind = Kind::Wait;
    int line = 0;      // 1-based, for messages
    std::string text;  // the line as written
    int frames = 0;    // wait, drag, until-, autoplay
    eng::Vec2 a, b;    // points in picture pixels, x from the left, y from the top
    std::string arg;   // tap label, screenshot file, scene name
    eng::Key key = eng::Key::Other;
    std::vector<eng::Key> modifiers;  // held around `key`: "key Ctrl+Shift+Z"
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: …" when the text can't be read; nothing runs then
};

Script ParseScript(const std::string& text);

}  // namespace Lyren
