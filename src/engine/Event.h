// Events with listeners. Listeners are added under an owner so that a component can take off
// exactly what it put on; invoking works on a copy, so listeners may add or remove during it.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    void AddListener(const void* owner, Fn fn) {
        listeners_.push_back({owner, std::move(fn), nextId_++});
    }
    // Removes every listener that `owner` added.
    void RemoveListener(const void* owner) {
        std::erase_if(listeners_, [owner](const L& l) { return l.owner == owner; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasListener(const void* owner) const {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [owner](const L& l) { return l.owner == owner; });
    }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) {
            // A listener removed by an earlier one in this pass is not called.
            bool alive = std::any_of(listeners_.begin(), listeners_.end(),
                                     [&](const L& x) { return x.id == l.id; });
            if (alive) l.fn(args...);
        }
    }

  private:
    struct L {
        const void* owner;
        Fn fn;
        unsigned long id;
    };
    std::vector<L> listeners_;
    unsigned long nextId_ = 1;
};

}  // namespace eng
