#pragma once
// Intrusive reference counting. A factory's object starts with one reference owned by the
// autorelease pool, which lets go of it at the end of the frame; whoever keeps the object
// (a parent node, the scene manager) retains it first.
#include <atomic>
#include <new>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() { live_.fetch_sub(1, std::memory_order_relaxed); }

    void retain() { ++refs_; }
    void release();
    Ref* autorelease();
    // Engine objects alive in the process: what a long run must keep flat.
    static long liveObjects() { return live_.load(std::memory_order_relaxed); }

protected:
    Ref() { live_.fetch_add(1, std::memory_order_relaxed); }

private:
    int refs_ = 1;
    static inline std::atomic<long> live_{0};
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far (objects released here may add more; those wait
    // for the next drain).
    void drain();

private:
    std::vector<Ref*> objects_;
};

// Allocates without throwing and hands the object to the pool; a failed allocation yields
// null. Running init() is left to the caller.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (!object) return nullptr;
    object->autorelease();
    return object;
}

}  // namespace engine
