// Float properties that clips can drive, found by name so that the engine's players need no
// game headers. Three sources, asked in this order:
//  1. the player's own bindings (Animator::BindFloat / Timeline::BindFloat): a name and a setter;
//  2. the registry: a name and a resolver that gives the setter for a target object (empty when
//     the object can't take it) — the game registers its own component properties here;
//  3. the built-ins: "position.x", "position.y", "position.z" (local), "rotation" (local,
//     degrees), "scale.x", "scale.y", "sprite.alpha" (the object's sprite renderer) and
//     "canvasGroup.alpha" (its canvas group).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Object;
struct AnimClip;

using FloatSetter = std::function<void(float)>;
using PropertyResolver = std::function<FloatSetter(Object& target)>;
using FloatBindings = std::map<std::string, FloatSetter, std::less<>>;

class AnimProperties {
  public:
    static void Register(const std::string& name, PropertyResolver resolver);
    static void Unregister(const std::string& name);
    // The setter for `name` on `target` from the registry and the built-ins; empty when none.
    static FloatSetter Resolve(Object& target, const std::string& name);
    static bool IsTransformProperty(const std::string& name);
};

// A clip's tracks bound to the objects below one player. Tracks whose object or property can't
// be found are reported once per player (in `reported`) and left out.
class ClipBinding {
  public:
    void Bind(std::shared_ptr<const AnimClip> clip, Object& root, const FloatBindings& own,
              std::set<std::string>& reported);
    void Clear();
    // Sets every bound property to its value at `localTime` of the clip.
    void Apply(float localTime) const;
    // Drops the tracks that drive `o`: all of them when the object goes, only those that drive
    // one of its components when a component goes.
    void Forget(const Object* o, bool componentOnly);
    size_t boundCount() const { return bound_.size(); }

  private:
    struct Bound {
        size_t track;
        const Object* target;  // null for the player's own bindings
        bool transform;        // a built-in transform property, which lives as long as the object
        FloatSetter setter;
    };
    std::shared_ptr<const AnimClip> clip_;
    std::vector<Bound> bound_;
};

// The object at `path` ("Child/Grandchild") below `root`; "" is root itself.
Object* FindByPath(Object& root, const std::string& path);

}  // namespace eng
