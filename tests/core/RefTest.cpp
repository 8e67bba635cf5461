/*
 * Checks that a drain of the autorelease pool destroys an object unless someone else retains it,
 * and that weak references then read null.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {
struct Counted : engine::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    Counted* loose = engine::createAutoreleased<Counted>();
    Counted* kept = engine::createAutoreleased<Counted>();
    // This reference outlives the pool's own, so the release below is the last one and destroys
    // the object.
    kept->retain();
    engine::WeakRef<Counted> weakLoose(loose), weakKept(kept);
    EXPECT_EQ(Counted::alive, 2);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(weakLoose.get(), nullptr);
    EXPECT_EQ(weakKept.get(), kept);
    kept->release();
    EXPECT_EQ(weakKept.get(), nullptr);
    EXPECT_EQ(Counted::alive, 0);
}
