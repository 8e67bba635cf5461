/*
 * Pins down the geometry and the ownership rules of the node tree. Positions are pushed through
 * rotated, scaled and even zero-scaled parents and compared with values worked out by hand. The
 * remaining tests fix the child order, lookup and removal by tag, moving a node between parents,
 * and the moment an unowned node is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Compares with a tolerance because rotation goes through float trigonometry and rarely lands on
// exact values.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ConversionsGoThroughRotatedAndScaledParents) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(400, 300);
    parent->setRotation(90);  // clockwise
    parent->setScale(2);
    scene->addChild(parent);
    // The parent's centre (100, 50) sits at its position.
    expectNear(parent->convertToWorldSpace({100, 50}), {400, 300});
    // One unit to the right in the parent turns clockwise to one unit down, times the scale.
    expectNear(parent->convertToWorldSpace({101, 50}), {400, 298});
    // One unit up turns clockwise to one unit right, and the scale makes it two; the next line
    // undoes this.
    expectNear(parent->convertToWorldSpace({100, 51}), {402, 300});
    expectNear(parent->convertToNodeSpace({402, 300}), {100, 51});

    Node* child = Node::create();
    // 50 units right of the parent's centre turn into 50 down, doubled to 100: 300 - 100 = 200.
    child->setPosition(150, 50);
    parent->addChild(child);
    Vec2 world = child->convertToWorldSpace({0, 0});
    expectNear(world, {400, 200});
    expectNear(child->convertToNodeSpace(world), {0, 0});
}

TEST_F(NodeTest, BoundingBoxIsAxisAlignedBoxOfRotatedContent) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(0, 0);
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    EXPECT_NEAR(box.getMidX(), 0, 1e-3);
    n->setRotation(45);
    n->setScale(2, 1);
    box = n->getBoundingBox();
    // Scaling comes before turning: the 100 x 50 content becomes 200 x 50, and at 45 degrees each
    // side of the box is (200 + 50) * 0.707, about 176.8. Turning first would give unequal sides.
    float expected = (200 + 50) * std::sqrt(0.5f);
    EXPECT_NEAR(box.size.width, expected, 1e-2);
    EXPECT_NEAR(box.size.height, expected, 1e-2);
}

TEST_F(NodeTest, ZeroScaleSpaceMakesHitTestsFailWithoutTrapping) {
    Layer* layer = Layer::create();
    // A zero scale has no inverse, so no point in this layer's space is correct; the test only
    // demands that the converted point falls outside both boxes.
    layer->setScale(0);
    scene->addChild(layer);
    Sprite* box = Sprite::create("dialog.png");
    box->setPosition(384, 512);
    layer->addChild(box);
    Vec2 p = box->convertToNodeSpace({384, 512});
    EXPECT_FALSE(Rect(0, 0, box->getContentSize().width, box->getContentSize().height).containsPoint(p));
    EXPECT_FALSE(box->getBoundingBox().containsPoint(layer->convertToNodeSpace({384, 512})));
}

TEST_F(NodeTest, LayerScalesAboutItsCentreKeepingItsCornerAtThePosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    scene->addChild(layer);
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0});
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace({384, 512}), {384, 512});
    // The corner moves halfway to the fixed centre: 384 - 384 * 0.5 = 192 and 512 - 512 * 0.5 =
    // 256.
    expectNear(layer->convertToWorldSpace({0, 0}), {192, 256});
}

TEST_F(NodeTest, DrawOrderIsZThenOrderOfArrivalAndZChangeGoesLast) {
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    p->addChild(a, 5);
    p->addChild(b, -1);
    p->addChild(c, 5);
    ASSERT_EQ(p->getChildren(), (std::vector<Node*>{b, a, c}));
    a->setLocalZOrder(5);  // same z again: now after c
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{b, c, a}));
    b->setLocalZOrder(7);
    // Raising b to 7 puts it behind both nodes at 5, whose own order stays as it was.
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{c, a, b}));
}

TEST_F(NodeTest, ChildByTagAndHarmlessRemovals) {
    Node* p = Node::create();
    Node* a = Node::create();
    p->addChild(a, 0, 102);
    EXPECT_EQ(p->getChildByTag(102), a);
    EXPECT_EQ(p->getChildByTag(7), nullptr);
    Node* orphan = Node::create();
    orphan->removeFromParent();  // no parent: nothing happens
    p->removeChild(orphan);      // not a child: nothing happens
    p->removeChildByTag(102);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    // Reading a is still valid after its removal, since no frame has ended and the pool still
    // holds it.
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, ReparentingKeepsTheScreenPlace) {
    Node* from = Node::create();
    from->setPosition(100, 100);
    from->setScale(2);
    Node* to = Node::create();
    to->setPosition(300, 50);
    to->setRotation(30);
    scene->addChild(from);
    scene->addChild(to);
    Node* n = Node::create();
    n->setPosition(10, 20);
    from->addChild(n);
    // The place to preserve is (100 + 10 * 2, 100 + 20 * 2) = (120, 140); under the rotated,
    // unscaled new parent this needs different local coordinates.
    Vec2 before = n->getParent()->convertToWorldSpace(n->getPosition());
    n->reparentKeepingWorldPosition(to, 5);
    EXPECT_EQ(n->getParent(), to);
    EXPECT_EQ(n->getLocalZOrder(), 5);
    expectNear(to->convertToWorldSpace(n->getPosition()), before);
    EXPECT_TRUE(n->isRunning());
}

TEST_F(NodeTest, AutoreleasedNodesDieAtFrameEndUnlessAdded) {
    WeakRef<Node> loose(Node::create());
    Node* kept = Node::create();
    WeakRef<Node> weakKept(kept);
    scene->addChild(kept);
    frames(1);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(weakKept);
    kept->removeFromParent();
    // The scene held the last reference, so removal destroys the node at once, without waiting for
    // a frame end.
    EXPECT_FALSE(weakKept);
}
