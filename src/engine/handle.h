#pragma once
// A reference to an object or component that tests empty once its target has been removed, so
// game code never holds a dangling pointer.
#include <memory>

namespace engine {

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(const std::shared_ptr<T>& target) : ptr(target) {}
    template <class U>
    Handle(const Handle<U>& other) : ptr(other.Weak()) {}

    // The target, or nullptr once it has been removed.
    T* Get() const { return ptr.expired() ? nullptr : ptr.lock().get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return !ptr.expired(); }
    bool IsEmpty() const { return ptr.expired(); }
    void Reset() { ptr.reset(); }

    const std::weak_ptr<T>& Weak() const { return ptr; }
    friend bool operator==(const Handle& a, const Handle& b) {
        return !a.ptr.owner_before(b.ptr) && !b.ptr.owner_before(a.ptr);
    }

  private:
    std::weak_ptr<T> ptr;
};

}  // namespace engine
