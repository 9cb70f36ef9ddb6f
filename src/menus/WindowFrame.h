// One card of the world selection: the world's first screen seen through a window, its name, the
// creatures rescued there standing on the foreground strip, its best results, and closed doors
// while too few creatures have been rescued in all worlds together.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "world/records/ScriptableWorld.h"
#include "world/records/World.h"

namespace eng {
class Camera;
class TextLabel;
}  // namespace eng

namespace Lyren {

class ButtonFeedback;
class ScreenWriter;
class WorldDoorText;
class WorldMenu;

class WindowFrame : public eng::Component {
  public:
    WorldMenu* menu = nullptr;
    eng::Object* backgroundWrapper = nullptr;
    int index = 0;  // of its world in the library's worlds
    eng::Camera* camera = nullptr;
    World world;
    eng::TextLabel* title = nullptr;
    eng::TextLabel* bodyLeft = nullptr;
    eng::TextLabel* bodyRight = nullptr;
    bool disabled = false;
    eng::Object* doors = nullptr;
    ScreenWriter* writer = nullptr;
    WorldDoorText* doorText = nullptr;
    // The preview button's click: leading on while the card opens, a refusal behind its doors.
    ButtonFeedback* feedback = nullptr;
    // The far corner of the world where this card's preview is written and filmed: it holds the
    // writer's tile map and the camera.
    eng::Object* preview = nullptr;
    // Creatures standing before the card, from the foreground piece's place (world units).
    eng::Vec3 firstDeerOffset{-0.18f, -1.1f, 0};
    float deerSpacing = 0.2f;

    // Creatures to rescue, in all worlds together, before world `i` of `worlds` opens: three
    // quarters of what the worlds before it hold (a quarter of their screens each, rounded down,
    // and the one waiting beyond the top).
    static int RescuesNeeded(const std::vector<ScriptableWorld>& worlds, int i);

    void SetWorld(WorldMenu* wm, const ScriptableWorld& w);
    // A tap on the preview: a side card is brought to the centre, the centred one is played.
    void Select();

    void Update() override;
};

// The clickable area over a card's preview: a click of the button on its object selects the card.
class WorldPreviewButton : public eng::Component {
  public:
    WindowFrame* frame = nullptr;
    void Awake() override;
    void OnDestroy() override;
};

// The number painted on a locked card's doors: a shadow, a highlight and the face, each a label
// over the one before.
class WorldDoorText : public eng::Component {
  public:
    eng::TextLabel* dark = nullptr;
    eng::TextLabel* light = nullptr;
    eng::TextLabel* actual = nullptr;
    void SetText(const std::string& val);
};

}  // namespace Lyren
