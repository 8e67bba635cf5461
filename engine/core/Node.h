#pragma once
// The scene graph's node.
//
// Coordinates: a node's position is where its anchor point sits in its parent's space; the
// parent's space has its origin at the parent's bottom-left corner, y up, in the parent's
// unscaled content units. Rotation is in degrees, positive turns clockwise on screen.
//
// Ownership: a parent retains its children. Removing a child "with clean-up" stops its
// actions, timers and listeners (for the whole subtree); removing it without clean-up keeps
// them, which is how a node is re-parented. A node's actions and timers run only while it
// is part of the running scene ("running"); ones started earlier wait for it to enter.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// State carried through one drawing traversal.
struct VisitContext {
    // The global z being drawn; nodes of another global z are deferred to their own pass.
    int globalZ = 0;
    struct Deferred {
        class Node* node;
        AffineTransform parentTransform;
    };
    // Nodes (with their subtrees) waiting for a later pass, in traversal order.
    std::vector<Deferred> deferred;
};

class Node : public Ref {
  public:
    Node();
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Hierarchy.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Harmless when `child` is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // A harmless no-op for a node without a parent.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // Children in draw order (sorted by local z, then order of arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Moves this node under `newParent` keeping its place on screen, without clean-up, so
    // running actions and timers carry on.
    void reparentKeepingWorldPosition(Node* newParent, int localZOrder);
    Scene* getScene() const;

    // Geometry.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Layers and scenes keep their bottom-left corner at the position while scaling and
    // rotating about their anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // The x scale (callers that scale uniformly read this).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Appearance.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleOnScreen() const;
    void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    // Ordering.
    // Changing the local z moves the node after the existing siblings of that z.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(int z) { globalZ_ = z; }
    int getGlobalZOrder() const { return globalZ_; }
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    // Cannot be inverted when a scale up the chain is 0: every point then maps to NaN,
    // which no rectangle contains.
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;

    // Lifecycle, called by the graph.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers. Callbacks are keyed by name; scheduling a key again replaces its timer.
    using TimerCallback = std::function<void(float)>;
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // `interval` 0 means every frame. `repeat` counts extra runs after the first (UINT_MAX:
    // forever). `delay` comes before the first run.
    void schedule(TimerCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    // Drawing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, VisitContext& context);
    // Draws this node's own picture (children are drawn by visit).
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {}

    // Identifies the kind of node in scene dumps.
    virtual const char* getDescription() const { return "Node"; }

  protected:
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;

    uint8_t opacity_ = 255;
    bool visible_ = true;
    Color3B color_;
    int localZ_ = 0;
    int globalZ_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool running_ = false;

  private:
    friend class ActionManager;
    void* actionElement_ = nullptr;  // owned by the action manager
};

// The root of a running screen: an empty container the size of the visible area.
class Scene : public Node {
  public:
    Scene();
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }
};

// A full-screen container that screens and pop-ups derive from.
class Layer : public Node {
  public:
    Layer();
    static Layer* create();
    bool init() override;
    const char* getDescription() const override { return "Layer"; }
};

// A layer filled with one colour (the fades use it).
class LayerColor : public Layer {
  public:
    LayerColor() = default;
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "LayerColor"; }
};

}  // namespace engine
