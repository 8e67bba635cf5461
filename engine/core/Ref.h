#pragma once
// Reference counting with deferred release, and weak references.
//
// An object starts with one reference. `create` functions hand that reference to the
// autorelease pool, which drops it at the end of the frame; whoever wants to keep the
// object (a parent node, a cache, an action) retains it. A WeakRef reads back null once
// the object is gone, so a late callback can test it instead of touching freed memory.
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        assert(refs_ > 0);
        ++refs_;
    }
    void release();
    // Hands one reference to the pool: it is released when the pool drains.
    Ref* autorelease();
    int getReferenceCount() const { return refs_; }

    // The shared liveness slot of this object, made on first use.
    const std::shared_ptr<Ref*>& weakSlot();

  protected:
    Ref() = default;

  private:
    int refs_ = 1;
    std::shared_ptr<Ref*> weak_;
};

// A non-owning handle that reads null once its object has been destroyed.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* object) {  // NOLINT: implicit on purpose
        if (object) slot_ = object->weakSlot();
    }
    T* get() const { return slot_ && *slot_ ? static_cast<T*>(*slot_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    void reset() { slot_.reset(); }

  private:
    std::shared_ptr<Ref*> slot_;
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* object) : ptr_(object) {  // NOLINT: implicit on purpose
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset() { *this = RefPtr(); }

  private:
    T* ptr_ = nullptr;
};

// The pool that `autorelease` feeds; the director drains it at the end of every frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every pooled reference. Objects autoreleased while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Allocates T, runs its two-phase set-up and returns it autoreleased, or null when the
// set-up fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
