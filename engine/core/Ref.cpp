#include "engine/core/Ref.h"

namespace engine {

Ref::~Ref() {
    if (weak_) *weak_ = nullptr;
}

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

const std::shared_ptr<Ref*>& Ref::weakSlot() {
    if (!weak_) weak_ = std::make_shared<Ref*>(this);
    return weak_;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Swap so that objects autoreleased by destructors land in the next frame's pool.
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
}

}  // namespace engine
