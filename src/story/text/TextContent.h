// The dialogue box and the speech bubble as the game's scenes build them, laid out, pictured and
// tuned by assets/ui/text.json. A missing or damaged file, or a bad value in it, is reported by
// the file's name and the built-in value is kept, so the box still works.
#pragma once

#include <string>

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace Lyren {

class SpeechBubble;
class TextEngine;

inline constexpr const char* kTextAsset = "ui/text.json";

// A hidden box on a canvas of its own: the framed panel (a tap on it is the box's Proceed), the
// portrait, the text and the continue arrow, with an interface-sound source for the typing.
TextEngine* BuildTextEngine(eng::Engine& e, eng::Object* parent = nullptr,
                            const std::string& asset = kTextAsset);

// A bubble, hidden until shown, whose picture is the child "Picture".
SpeechBubble* BuildSpeechBubble(eng::Engine& e, eng::Object* parent = nullptr,
                                const std::string& asset = kTextAsset);

}  // namespace Lyren
