// The horizontal drag-and-snap strip the inventory, the shop and the world selection show their
// items on. The player drags it (it gives way less and less past either end), flicks it or steps
// it with the arrow keys, and it snaps to the nearest item on the real clock, so it still moves
// while an open menu holds game time at 0. The item nearest the centre is lifted along
// `selectedItemCurve`.
//
// Positions along the strip are in items: position 0 shows item 0 in the centre, position -i
// shows item i, and dragging to the right raises the position. The component sits on the
// interface object whose drag events move the strip (any raycast target under it will do).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "tweens/SimpleAnimation.h"

namespace Lyren {

class Carousel : public eng::Component {
  public:
    using IndexEvent = eng::Event<int>;

    // Owners that make their items from a template keep it here; the strip never uses it.
    eng::ObjectTemplate itemPrefab;
    eng::Object* bookendWrapper = nullptr;  // the moving strip; the items are its children
    // The snap's progress over its normalised time; it must end at 1 for the strip to come to
    // rest on the item.
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);
    // Lift (times `selectedItemOffset`) by an item's horizontal distance from the centre.
    eng::Curve selectedItemCurve;
    SimpleAnimation anim;  // the snap; set up before the first frame
    float index = 0;       // the item reached by the last snap
    std::vector<eng::Object*> itemObjects;
    eng::Object* bookendLeft = nullptr;
    eng::Object* bookendRight = nullptr;  // kept just after the last item
    float scrollIndex = 0;                // |position| as last shown
    float frameInterval = 1;              // world units between neighbouring items
    eng::Vec3 initPos;                    // the strip's rest position
    int initIndex = 0;
    eng::Vec2 startDragPos;  // picture pixels
    bool dragging = false;
    float dragVal = 0;  // the position under the finger, after the ends' resistance
    float positionAtDragStart = 0;
    IndexEvent ScrolledToIndex;  // the rounded item index, whenever it changes
    IndexEvent SnappedToIndex;   // the item index, when a snap finishes
    int prevScrollIndex = 0;
    float selectedItemOffset = 8;

    static constexpr float kSnapSeconds = 0.2f;
    // A release whose last movement is longer than this (world units) is a flick.
    static constexpr float kFlickMovement = 0.05f;

    // The rules a strip of `count` items is dragged and let go by, shared with the world
    // selection's strip: the position shown for an unresisted drag position `v`, and where a
    // release at `position` after a last movement of `movement` world units snaps to.
    static float ResistedPosition(float v, int count);
    static float ReleaseTarget(float position, float movement, int count);

    // The item shown, rounded half to even.
    int intIndex() const;
    // Throws std::out_of_range when the strip has no item there.
    eng::Object* currentItem() const;
    bool draggedBelowZero() const { return dragVal > 0; }
    bool draggedAboveCount() const { return dragVal < 1 - float(itemObjects.size()); }

    void GoToIndex(int i);
    void Increment();
    void Decrement();
    // An object already on the strip is left where it is.
    void AddObject(eng::Object* g);
    void RemoveObject(eng::Object* g);
    void RemoveObject(int i);  // throws std::out_of_range outside the list

    // Reads the layout from assets/<assetPath>:
    //   {"frameInterval": units, "curve": <curve>, "selectedItemCurve": <curve>,
    //    "selectedItemOffset": units (optional), "initIndex": n (optional)}
    // A missing or malformed file is logged with its name and leaves the carousel as it was.
    bool LoadSettings(const std::string& assetPath = "ui/carousel.json");

    void Start() override;
    void Update() override;
    void OnBeginDrag(const eng::PointerData& p) override;
    void OnDrag(const eng::PointerData& p) override;
    void OnEndDrag(const eng::PointerData& p) override;

  private:
    void SetUp();
    // What one frame shows: the snap's progress, the strip's place, the index events and the
    // lift. GoToIndex runs it at once, so it leaves the keys alone.
    void Show();
    void FinishSnap();
    void Step(int by);
    void PlaceRightBookend();

    bool prepared_ = false;
    float position_ = 0;  // as last shown, with its sign
};

}  // namespace Lyren
