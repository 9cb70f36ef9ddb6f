#include "engine/anim/AnimProperties.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/AnimClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

std::map<std::string, PropertyResolver, std::less<>>& Registry() {
    static std::map<std::string, PropertyResolver, std::less<>> registry;
    return registry;
}

FloatSetter BuiltIn(Object& o, const std::string& name) {
    Object* t = &o;
    if (name == "position.x") return [t](float v) { t->localPosition.x = v; };
    if (name == "position.y") return [t](float v) { t->localPosition.y = v; };
    if (name == "position.z") return [t](float v) { t->localPosition.z = v; };
    if (name == "rotation") return [t](float v) { t->localRotation = v; };
    if (name == "scale.x") return [t](float v) { t->localScale.x = v; };
    if (name == "scale.y") return [t](float v) { t->localScale.y = v; };
    if (name == "sprite.alpha")
        if (auto* r = t->GetComponent<SpriteRenderer>()) return [r](float v) { r->color.a = v; };
    if (name == "canvasGroup.alpha")
        if (auto* g = t->GetComponent<CanvasGroup>()) return [g](float v) { g->alpha = v; };
    return {};
}

}  // namespace

void AnimProperties::Register(const std::string& name, PropertyResolver resolver) {
    Registry()[name] = std::move(resolver);
}

void AnimProperties::Unregister(const std::string& name) {
    Registry().erase(name);
}

FloatSetter AnimProperties::Resolve(Object& target, const std::string& name) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end() && it->second)
        if (FloatSetter s = it->second(target)) return s;
    return BuiltIn(target, name);
}

bool AnimProperties::IsTransformProperty(const std::string& name) {
    return name == "position.x" || name == "position.y" || name == "position.z" ||
           name == "rotation" || name == "scale.x" || name == "scale.y";
}

Object* FindByPath(Object& root, const std::string& path) {
    Object* o = &root;
    size_t start = 0;
    while (o && start < path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) o = o->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return o;
}

void ClipBinding::Bind(std::shared_ptr<const AnimClip> clip, Object& root, const FloatBindings& own,
                       std::set<std::string>& reported) {
    Clear();
    clip_ = std::move(clip);
    if (!clip_) return;
    for (size_t i = 0; i < clip_->tracks.size(); ++i) {
        const PropertyTrack& track = clip_->tracks[i];
        FloatSetter setter;
        Object* target = nullptr;
        if (auto it = own.find(track.property); it != own.end()) {
            setter = it->second;
        } else if ((target = FindByPath(root, track.target))) {
            setter = AnimProperties::Resolve(*target, track.property);
        } else {
            std::string key = clip_->name + "|" + track.target;
            if (reported.insert(key).second)
                LogWarningF("Animation clip '{}' on '{}': no object '{}' for its {} track",
                            clip_->name, root.name, track.target, track.property);
            continue;
        }
        if (!setter) {
            std::string key = clip_->name + "|" + track.target + "|" + track.property;
            if (reported.insert(key).second)
                LogWarningF("Animation clip '{}' on '{}': nothing takes the property '{}'{}",
                            clip_->name, root.name, track.property,
                            track.target.empty() ? "" : " of '" + track.target + "'");
            continue;
        }
        bool transform = target && AnimProperties::IsTransformProperty(track.property) &&
                         !Registry().count(track.property);
        bound_.push_back({i, target, transform, std::move(setter)});
    }
}

void ClipBinding::Clear() {
    bound_.clear();
    clip_.reset();
}

void ClipBinding::Apply(float localTime) const {
    if (!clip_) return;
    for (const Bound& b : bound_) b.setter(clip_->tracks[b.track].curve.Evaluate(localTime));
}

void ClipBinding::Forget(const Object* o, bool componentOnly) {
    std::erase_if(bound_,
                  [&](const Bound& b) { return b.target == o && !(componentOnly && b.transform); });
}

}  // namespace eng
