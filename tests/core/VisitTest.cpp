/*
 * Checks in which order a scene graph is drawn and which nodes are left out. Nodes that append
 * their name to one shared log are hung under the fixture's scene, a single visit of that scene is
 * run, and the names are compared with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// A node that records when it is drawn.
struct Marker : Node {
    std::vector<std::string>* log = nullptr;
    bool init(std::vector<std::string>* l, const std::string& n) {
        log = l;
        setName(n);
        return true;
    }
    void draw(Renderer&, const AffineTransform&) override { log->push_back(getName()); }
};
}  // namespace

class VisitTest : public EngineTest {
  protected:
    Marker* marker(const std::string& name) { return createAutoreleased<Marker>(&log, name); }
    std::vector<std::string> drawOrder() {
        // Without this, a second call in the same test would also return the names of the first
        // pass.
        log.clear();
        Renderer renderer;
        VisitContext context;
        Director::visitInPasses(scene, renderer, AffineTransform::identity(), context);
        return log;
    }
    std::vector<std::string> log;
};

TEST_F(VisitTest, NegativeZUnderParentAndGlobalZAboveEverything) {
    Marker* parent = marker("parent");
    scene->addChild(parent, 0);
    parent->addChild(marker("under"), -1);
    parent->addChild(marker("over"), 1);
    Marker* lifted = marker("lifted");
    lifted->setGlobalZOrder(1);
    // Its own global z is untouched, yet it is drawn after top and right before its parent: a
    // global z carries the whole subtree along, and the -1 still counts inside it.
    lifted->addChild(marker("liftedChild"), -1);
    parent->addChild(lifted, 0);
    scene->addChild(marker("top"), 5);
    EXPECT_EQ(drawOrder(),
              (std::vector<std::string>{"under", "parent", "over", "top", "liftedChild", "lifted"}));
}

TEST_F(VisitTest, HiddenSubtreeIsNotDrawnButOpacityIsNotInherited) {
    Marker* parent = marker("parent");
    parent->setOpacity(0);
    Marker* child = marker("child");
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"parent", "child"}));
    parent->setVisible(false);
    // Hiding the parent alone silences the child too, although the child's own visible flag stays
    // true, as the last check shows.
    EXPECT_TRUE(drawOrder().empty());
    EXPECT_FALSE(child->isVisibleOnScreen());
    EXPECT_TRUE(child->isVisible());
}
