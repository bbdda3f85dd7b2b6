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
    explicit Handle(const std::shared_ptr<T>& target) : ptr(target), raw(target.get()) {}
    template <class U>
    Handle(const Handle<U>& other) : ptr(other.Weak()), raw(other.Get()) {}

    // The target, or nullptr once it has been removed. A target lives while its weak reference
    // has not expired, so the plain pointer is read without locking (a lock is an atomic count
    // change on every call once battles run on threads).
    T* Get() const { return ptr.expired() ? nullptr : raw; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return !ptr.expired(); }
    bool IsEmpty() const { return ptr.expired(); }
    void Reset() {
        ptr.reset();
        raw = nullptr;
    }

    const std::weak_ptr<T>& Weak() const { return ptr; }
    friend bool operator==(const Handle& a, const Handle& b) {
        return !a.ptr.owner_before(b.ptr) && !b.ptr.owner_before(a.ptr);
    }

  private:
    std::weak_ptr<T> ptr;
    T* raw = nullptr;
};

}  // namespace engine
