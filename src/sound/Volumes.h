// The player's sound settings: music and sound-effect volume in steps, and a mute for each, kept
// in the stored settings with the frame rate (which is read here too, as every stored setting the
// hub applies at start).
#pragma once

namespace eng {
class Engine;
}

namespace Lyren::Volumes {

inline constexpr int kSteps = 10;  // full volume

int FrameRate();  // "fps": 30 or 60, else 60
int Music();      // "musicVolume": 0 … kSteps, else kSteps
int Sound();      // "soundVolume": 0 … kSteps, else kSteps
bool MusicMuted();
bool SoundMuted();

// Sets the mixer's player levels from the stored settings: music on both music groups, sound
// on the effects and the interface.
void Apply(eng::Engine& e);

}  // namespace Lyren::Volumes
