#pragma once
// A multicast event: listeners run in the order they subscribed; with no listener, raising it does
// nothing.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int Subscribe(Listener listener) {
        const int id = nextId++;
        listeners.push_back({id, std::move(listener)});
        return id;
    }
    void Unsubscribe(int id) {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->first == id) {
                listeners.erase(it);
                return;
            }
        }
    }
    void Raise(Args... args) const {
        const auto copy = listeners;  // a listener may unsubscribe while we deliver
        for (const auto& entry : copy) entry.second(args...);
    }
    bool HasListeners() const { return !listeners.empty(); }
    void Clear() { listeners.clear(); }

  private:
    int nextId = 1;
    std::vector<std::pair<int, Listener>> listeners;
};

}  // namespace engine
