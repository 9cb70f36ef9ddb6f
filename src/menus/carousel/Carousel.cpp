#include "menus/carousel/Carousel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/PictureSize.h"
#include "frame/Pointer.h"

namespace Lyren {

int Carousel::intIndex() const {
    return eng::RoundToInt(scrollIndex);
}

eng::Object* Carousel::currentItem() const {
    int i = intIndex();
    if (i < 0 || size_t(i) >= itemObjects.size())
        throw std::out_of_range("Carousel has no item " + std::to_string(i));
    return itemObjects[size_t(i)];
}

void Carousel::Start() {
    // An owner may already have sent the strip somewhere before its first frame; that stands.
    if (!prepared_) SetUp();
}

void Carousel::SetUp() {
    initPos = bookendWrapper ? bookendWrapper->localPosition : eng::Vec3{};
    anim = SimpleAnimation(0, 1, kSnapSeconds, curve, false, true);
    anim.value = -float(initIndex);
    index = float(initIndex);
    position_ = anim.value;
    PlaceRightBookend();
    prepared_ = true;
}

void Carousel::PlaceRightBookend() {
    if (!bookendRight) return;
    eng::Vec3& p = bookendRight->localPosition;
    p = {frameInterval * (float(itemObjects.size()) - 0.5f), p.y, 0};
}

void Carousel::Update() {
    Show();
    const eng::Input& in = engine().input;
    if (in.GetKeyDown(eng::Key::Right)) Increment();
    if (in.GetKeyDown(eng::Key::Left)) Decrement();
}

void Carousel::Show() {
    if (anim.animating) {
        anim.Update();
        if (anim.justFinished) FinishSnap();
    }
    float p = dragging ? dragVal : anim.value;
    position_ = p;
    if (bookendWrapper) bookendWrapper->localPosition = initPos + eng::Vec3(p * frameInterval, 0);
    scrollIndex = std::fabs(p);
    int shown = intIndex();
    if (shown != prevScrollIndex) {
        eng::LogInfoF("Scrolling to index {}", shown);
        ScrolledToIndex.Invoke(shown);
    }
    prevScrollIndex = shown;

    float centre = object->position().x;
    for (eng::Object* item : itemObjects) {
        if (!item) continue;
        float d = std::fabs(item->position().x - centre);
        item->localPosition.y = selectedItemCurve.Evaluate(d) * selectedItemOffset;
    }
}

void Carousel::FinishSnap() {
    index = std::fabs(anim.targetValue);
    anim.animating = false;
    eng::LogInfoF("snapping to index! {}", intIndex());
    SnappedToIndex.Invoke(int(index));
}

void Carousel::OnBeginDrag(const eng::PointerData& p) {
    dragging = true;
    startDragPos = p.position;
    // From the position shown, sign included: grabbed while springing back from past item 0,
    // the strip would otherwise jump to the mirror of where it is.
    positionAtDragStart = position_;
}

float Carousel::ResistedPosition(float v, int count) {
    float last = 1 - float(count);
    float o = v > 0 ? v : (v < last ? v - last : 0.f);
    // Past an end the strip gives way less the further it is pulled, and never more than a
    // quarter of an item.
    float resisted = std::fabs(o) < 0.5f ? o * (1 - std::fabs(o)) : std::copysign(0.25f, o);
    return v - o + resisted;
}

float Carousel::ReleaseTarget(float position, float movement, int count) {
    float flick = movement > kFlickMovement ? 0.5f : (movement < -kFlickMovement ? -0.5f : 0.f);
    float target = float(eng::RoundToInt(position + flick));
    return std::min(std::max(target, 1 - float(count)), 0.f);
}

void Carousel::OnDrag(const eng::PointerData& p) {
    float v = positionAtDragStart +
              (p.position.x - startDragPos.x) * PointerScaleX(eng::Camera::main()) / frameInterval;
    dragVal = ResistedPosition(v, int(itemObjects.size()));
}

void Carousel::OnEndDrag(const eng::PointerData& p) {
    dragging = false;
    float movement = p.delta.x * PointerScaleX(eng::Camera::main());
    float target = ReleaseTarget(dragVal, movement, int(itemObjects.size()));
    anim.Animate(dragVal, target, kSnapSeconds, true, curve);
}

void Carousel::GoToIndex(int i) {
    if (!prepared_) SetUp();
    if (anim.animating) FinishSnap();
    anim.Animate(-index, -float(i), kSnapSeconds, true, curve);
    Show();
}

void Carousel::Increment() {
    Step(1);
}

void Carousel::Decrement() {
    Step(-1);
}

void Carousel::Step(int by) {
    if (anim.animating) FinishSnap();
    // Kept to the items as a release is: a step off either end would leave the strip showing an
    // empty place and report an item that isn't there (or, left of item 0, item 1).
    float target = std::min(index + float(by), float(itemObjects.size()) - 1);
    target = std::max(target, 0.f);
    anim.Animate(-index, -target, kSnapSeconds, true, curve);
}

void Carousel::AddObject(eng::Object* g) {
    if (std::find(itemObjects.begin(), itemObjects.end(), g) != itemObjects.end()) return;
    itemObjects.push_back(g);
    PlaceRightBookend();
    GoToIndex(0);
}

void Carousel::RemoveObject(eng::Object* g) {
    if (auto it = std::find(itemObjects.begin(), itemObjects.end(), g); it != itemObjects.end())
        itemObjects.erase(it);
    PlaceRightBookend();
    GoToIndex(0);
}

void Carousel::RemoveObject(int i) {
    if (i < 0 || size_t(i) >= itemObjects.size())
        throw std::out_of_range("Carousel has no item " + std::to_string(i) + " to remove");
    RemoveObject(itemObjects[size_t(i)]);
}

bool Carousel::LoadSettings(const std::string& assetPath) {
    nlohmann::json j;
    if (!eng::ReadJsonAsset(assetPath, j, "carousel layout")) return false;
    const std::string file = eng::Paths::Asset(assetPath);
    auto fail = [&](const char* field, const std::string& why) {
        eng::LogErrorF("Carousel layout {}: {}: {}", file, field, why);
        return false;
    };

    auto fi = j.find("frameInterval");
    if (fi == j.end() || !fi->is_number() || fi->get<float>() <= 0)
        return fail("frameInterval", "not a number of world units above 0");
    eng::Curve snap, lift;
    std::string error;
    if (!j.contains("curve") || !eng::Curve::FromJson(j["curve"], snap, error))
        return fail("curve", error.empty() ? "missing" : error);
    if (!j.contains("selectedItemCurve") ||
        !eng::Curve::FromJson(j["selectedItemCurve"], lift, error))
        return fail("selectedItemCurve", error.empty() ? "missing" : error);
    float offset = selectedItemOffset;
    if (auto o = j.find("selectedItemOffset"); o != j.end()) {
        if (!o->is_number()) return fail("selectedItemOffset", "not a number");
        offset = o->get<float>();
    }
    int first = initIndex;
    if (auto n = j.find("initIndex"); n != j.end()) {
        if (!n->is_number_integer() || n->get<int>() < 0)
            return fail("initIndex", "not a whole number of 0 or more");
        first = n->get<int>();
    }

    frameInterval = fi->get<float>();
    curve = std::move(snap);
    selectedItemCurve = std::move(lift);
    selectedItemOffset = offset;
    initIndex = first;
    return true;
}

}  // namespace Lyren
