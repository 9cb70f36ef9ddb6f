// Reading the archer's authored tuning, and the object templates of the archer and its aiming
// guide: what a play scene places to get a playable archer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "archer/Archer.h"
#include "engine/Curve.h"
#include "engine/Engine.h"

namespace Lyren {

class Bow;
class Guide;
class LyrenAppearanceSwitcher;

namespace ArcherContent {

// assets/<path> as JSON; false, logged with the file's name, when missing or malformed.
bool ReadJson(const std::string& path, nlohmann::json& out);

// Fields of a JSON object, each logged with `file` and left alone when present but unreadable.
float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& file);
eng::Vec2 Vector(const nlohmann::json& j, const char* key, eng::Vec2 fallback,
                 const std::string& file);
eng::Curve CurveField(const nlohmann::json& j, const char* key, const eng::Curve& fallback,
                      const std::string& file);

void ApplyArcherTuning(Archer::Tuning& t, const nlohmann::json& j, const std::string& file);
void ApplyBowTuning(Bow& b, const nlohmann::json& j, const std::string& file);
void ApplyGuideTuning(Guide& g, const nlohmann::json& j, const std::string& file);

// The archer with its sprite, animator, bow, body and collider on the "Player" layer, tuned by
// assets/archer/archer.json, props.json and bow.json. Its sprite's animator is created before the
// archer's own component, so the aiming frame the archer shows each frame is drawn last.
eng::Object* BuildArcher(eng::Engine& e, eng::Object* parent = nullptr);
// The switcher between the archer's two looks, as assets/archer/looks.json lays them out; her own
// look's bow rest is the one bow.json tunes.
LyrenAppearanceSwitcher* BuildAppearanceSwitcher(eng::Engine& e, eng::Object* parent = nullptr);
// The aiming marker, tuned by assets/archer/guide.json.
eng::Object* BuildGuide(eng::Engine& e, eng::Object* parent = nullptr);

}  // namespace ArcherContent
}  // namespace Lyren
