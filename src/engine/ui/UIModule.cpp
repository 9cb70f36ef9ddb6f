#include "engine/ui/UIModule.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Palette.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

namespace eng {

UIModule::UIModule(Engine& e) : EngineModule(e), renderer_(&e.GetModule<Renderer>()) {}

Vec2 UIModule::PictureSize() const {
    const Image& p = renderer_->mainPicture();
    return {float(p.width()), float(p.height())};
}

std::vector<Object*> UIModule::ChainAt(Vec2 px) const {
    std::vector<UINode> nodes = CollectAllNodes(engine, PictureSize());
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->blocksRaycasts || !it->pictureRect().Contains(px)) continue;
        bool target = false;
        for (Graphic* g : it->object->GetComponents<Graphic>())
            target = target || (g->enabled() && g->raycastTarget);
        if (!target) continue;
        std::vector<Object*> chain;
        for (Object* o = it->object; o; o = o->parent()) {
            chain.push_back(o);
            if (o == it->canvas->object) break;
        }
        return chain;
    }
    return {};
}

Object* UIModule::RaycastAt(Vec2 px) const {
    auto chain = ChainAt(px);
    return chain.empty() ? nullptr : chain.front();
}

void UIModule::Deliver(const std::vector<Object*>& chain, Handler h, const PointerData& d) {
    for (size_t i = 0; i < chain.size(); ++i) {
        Object* o = chain[i];
        if (!o) continue;
        for (size_t k = 0; k < o->components().size(); ++k) {
            Component* c = o->components()[k].get();
            if (c->isActiveAndEnabled()) (c->*h)(d);
        }
    }
}

bool UIModule::PointerDown(const PointerData& d) {
    std::vector<Object*> chain = ChainAt(d.position);
    pressing_ = dragging_ = clickEligible_ = false;
    pressChain_.clear();
    dragChain_.clear();
    clickTarget_ = nullptr;
    if (chain.empty()) return false;
    auto button = std::find_if(chain.begin(), chain.end(), [](Object* o) {
        auto* b = o->GetComponent<Button>();
        return b && b->enabled();
    });
    clickTarget_ = button != chain.end() ? *button : chain.front();
    pressChain_.assign(chain.begin(), button != chain.end() ? button + 1 : chain.end());
    dragChain_ = chain;
    pressing_ = clickEligible_ = true;
    pressPos_ = d.position;
    hoverChain_ = chain;
    Deliver(pressChain_, &Component::OnUIPointerDown, d);
    return true;
}

void UIModule::PointerDrag(const PointerData& d) {
    if (!pressing_ && !dragging_) return;
    if (!dragging_) {
        if ((d.position - pressPos_).Magnitude() < dragThreshold) return;
        dragging_ = true;
        clickEligible_ = false;
        if (pressing_ && clickTarget_ && clickTarget_->GetComponent<Button>()) {
            Deliver(pressChain_, &Component::OnUIPointerUp, d);
            pressing_ = false;
        }
        Deliver(dragChain_, &Component::OnBeginDrag, d);
        Deliver(dragChain_, &Component::OnDrag, d);
        return;
    }
    if (d.delta.x != 0 || d.delta.y != 0) Deliver(dragChain_, &Component::OnDrag, d);
}

void UIModule::PointerUp(const PointerData& d) {
    if (pressing_) {
        Deliver(pressChain_, &Component::OnUIPointerUp, d);
        Object* over = RaycastAt(d.position);
        if (clickEligible_ && clickTarget_ && over && over->IsChildOf(clickTarget_))
            Deliver(pressChain_, &Component::OnUIPointerClick, d);
    }
    if (dragging_) Deliver(dragChain_, &Component::OnEndDrag, d);
    pressing_ = dragging_ = clickEligible_ = false;
    pressChain_.clear();
    dragChain_.clear();
    clickTarget_ = nullptr;
}

bool UIModule::IsPressed(const Object* o) const {
    return pressing_ && o && o == clickTarget_ &&
           std::find(hoverChain_.begin(), hoverChain_.end(), o) != hoverChain_.end();
}

bool UIModule::IsHovered(const Object* o) const {
    return o && std::find(hoverChain_.begin(), hoverChain_.end(), o) != hoverChain_.end();
}

void UIModule::Draw() {
    hoverChain_ = ChainAt(engine.input.pointerPosition());
    for (Button* b : engine.FindComponents<Button>()) {
        Graphic* g = b->graphic();
        if (!g) continue;
        switch (b->enabled() ? b->state() : Button::State::Normal) {
            case Button::State::Normal:
                g->stateTint = b->normalColor;
                break;
            case Button::State::Highlighted:
                g->stateTint = b->highlightedColor;
                break;
            case Button::State::Pressed:
                g->stateTint = b->pressedColor;
                break;
            case Button::State::Disabled:
                g->stateTint = b->disabledColor;
                break;
        }
    }
}

void UIModule::ObjectDestroyed(Object* o) {
    for (auto* v : {&pressChain_, &dragChain_, &hoverChain_})
        std::replace(v->begin(), v->end(), o, (Object*)nullptr);
    if (clickTarget_ == o) clickTarget_ = nullptr;
}

std::shared_ptr<BitmapFont> UIModule::defaultFont() {
    if (!fontTried_) {
        fontTried_ = true;
        font_ = BitmapFont::Load(Paths::Asset("fonts/pixel.json"));
    }
    return font_;
}

void UIModule::LoadColourNames() {
    coloursLoaded_ = true;
    std::string path = Paths::Asset("ui/text_colours.json");
    nlohmann::json j;
    if (!ReadJsonFile(path, j, "text colours")) return;
    if (!j.contains("colors") || !j["colors"].is_object()) {
        LogErrorF("The text colours '{}' are not an object of colors", path);
        return;
    }
    for (const auto& [name, v] : j["colors"].items()) {
        Rgba c;
        if (v.is_string() && ParseColour(v.get<std::string>(), c))
            colourNames_[name] = c;
        else
            LogErrorF("The text colours '{}' have an unreadable colour '{}'", path, name);
    }
}

bool UIModule::FindColour(std::string_view name, Rgba& out) {
    if (!coloursLoaded_) LoadColourNames();
    if (auto it = colourNames_.find(name); it != colourNames_.end()) {
        out = it->second;
        return true;
    }
    return Palette::Shared().Find(name, out);
}

}  // namespace eng
