/*
 * Deletes an object when its last reference goes; the pool's references last until drain.
 */
#include "engine/ref.h"

#include <cassert>

namespace engine {

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Swapped out so adds during release cannot disturb the loop.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

}  // namespace engine
