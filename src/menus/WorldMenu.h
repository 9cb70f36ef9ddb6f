// The world selection: the built-in worlds as a strip of cards that the player drags, flicks or
// steps with the arrow keys, one card centred at a time, and an end page after the last card. A
// foreground strip beneath moves at its own spacing, so it slides past the cards.
//
// The strip scrolls by the carousel's rules (positions in items, 0 or negative, resisted past
// the ends, snapped on release) with these differences: its spacing is the window sprite's
// width, the end page counts as an item (so it can be centred), `index` keeps the position's
// sign, and a finished snap tells no one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "tweens/SimpleAnimation.h"
#include "world/records/Environment.h"

namespace eng {
class TextLabel;
}

namespace Lyren {

class DataLibrary;
class WindowFrame;
class World;

class WorldMenu : public eng::Component {
  public:
    eng::ObjectTemplate deerPrefab;        // one rescued creature's picture (a MenuDeer)
    eng::ObjectTemplate framePrefab;       // one world card (a WindowFrame)
    eng::ObjectTemplate foregroundPrefab;  // one piece of the foreground strip
    eng::Object* windowWrapper = nullptr;
    eng::Object* foregroundWrapper = nullptr;
    // The snap's progress over its normalised time; it must end at 1.
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);
    SimpleAnimation anim;
    float index = 0;  // the position reached by the last snap: 0 or negative
    eng::SpritePtr windowSprite;
    eng::SpritePtr foregroundSprite;
    std::vector<eng::Object*> foregroundTransforms;
    eng::Object* leftWall = nullptr;
    eng::Object* rightWall = nullptr;  // kept just after the end page
    eng::Object* endPage = nullptr;
    eng::TextLabel* deerSavedText = nullptr;
    // "{}" stands for the number of creatures ever rescued.
    std::string deerSavedFormat = "x {} Saved";
    eng::Vec2 startDragPos;  // picture pixels
    bool dragging = false;
    float dragVal = 0;
    float positionAtDragStart = 0;

    // Null: the application hub's library.
    const DataLibrary* library = nullptr;
    // Where card i's preview is written, far from the strip: origin + i × spacing (world units).
    eng::Vec3 previewOrigin{100, 0, 0};
    eng::Vec3 previewSpacing{4, 0, 0};
    // The colour behind a card's preview, by its world's environment.
    std::function<eng::Rgba(Environment::kind)> previewBackground;

    static constexpr float kSnapSeconds = 0.2f;

    // Spacing of the cards and of the foreground pieces: their sprites' widths.
    float frameInterval() const;
    float foregroundInterval() const;
    // The cards, then the end page.
    const std::vector<eng::Object*>& listObjects() const { return listObjects_; }
    const std::vector<WindowFrame*>& frames() const { return frames_; }
    float position() const { return position_; }
    bool draggedBelowZero() const { return dragVal > 0; }
    bool draggedAboveCount() const { return dragVal < 1 - float(listObjects_.size()); }
    const DataLibrary* Library() const;

    void GoToIndex(int i);
    void Increment();
    void Decrement();
    // Opens the game scene on `w`; `reset` starts a fresh attempt at it first.
    void LoadWorld(const World& w, bool reset);
    // Centres the card of the world the save is climbing, if it is a built-in one.
    void StartAtCurrentWorld();

    void Start() override;
    void Update() override;
    void OnBeginDrag(const eng::PointerData& p) override;
    void OnDrag(const eng::PointerData& p) override;
    void OnEndDrag(const eng::PointerData& p) override;

  private:
    void MakeCards();
    void Show();
    void FinishSnap();
    void SnapTo(float target);

    std::vector<eng::Object*> listObjects_;
    std::vector<WindowFrame*> frames_;
    float position_ = 0;
    bool made_ = false;
};

}  // namespace Lyren
