#pragma once
// The route player: plays whole games headless by looking at the running scene, the way a
// child would, rather than by replaying fixed pixels. It works at any surface size.
//
// A route is the choice of popcorn (plain or coloured) and maker (pan, machine, popper):
// "plain-pan", "plain-machine", "plain-popper", "coloured-pan", "coloured-machine",
// "coloured-popper". One game runs from the title screen (or the level screen, for the
// games after the first) through every scene of the road to the final screen, and ends
// with Home back on the level screen.
//
// Every frame, before the frame is stepped, `beforeFrame` queues that frame's input on
// the director's event dispatcher. When no gesture is under way, the player of the
// running scene (by its layer's class) looks at the scene's nodes — their pictures, tags,
// visibility, opacity and world positions — and starts the next gesture: a tap, a drag
// along a path over a time, or a pause. The cooking scenes are played from their
// protocol's own state: the one tool or control whose tag says it may be touched now is
// tapped or dragged onto the hidden drop area; the other scenes have players of their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace apps {

struct Route {
    bool coloured = false;
    int maker = 1;  // 1 pan, 2 popcorn machine, 3 popper bowl
    std::string name() const;
};
// Parses a route's name (see above).
bool parseRoute(std::string_view name, Route& route);
const std::vector<std::string>& routeNames();

// What the route players read of the scene.
namespace look {
// The picture a node shows: a sprite's file (or its texture's file name), a menu item's or
// button's normal picture; "" for other nodes.
std::string pictureOf(const engine::Node* node);
// Visits every node below `root` (root included), depth first in child order.
void forEachNode(engine::Node* root, const std::function<void(engine::Node*)>& fn);
// The first node below `root` showing `picture` (and visible on screen when `visible`).
engine::Node* findByPicture(engine::Node* root, std::string_view picture, bool visible = true);
std::vector<engine::Node*> findAllByPicture(engine::Node* root, std::string_view picture,
                                            bool visible = true);
// The first visible-on-screen node with `tag`.
engine::Node* findByTag(engine::Node* root, int tag);
// World-space centre of a node's box (its content rectangle mapped through its transform).
engine::Vec2 worldCentre(const engine::Node* node);
engine::Rect worldBox(const engine::Node* node);
// True when the node or any ancestor runs an action.
bool isMoving(const engine::Node* node);
// True when the running scene would take a touch somewhere: an enabled touch listener of a
// visible node in it, an enabled, visible menu with an enabled item, or an enabled,
// touch-enabled, interactive widget.
bool acceptsInput();
}  // namespace look

class RoutePlayer {
  public:
    explicit RoutePlayer(Route route, int games = 1);
    ~RoutePlayer();
    RoutePlayer(const RoutePlayer&) = delete;
    RoutePlayer& operator=(const RoutePlayer&) = delete;

    // Queues this frame's input; `sceneClass` is the running scene's layer class.
    void beforeFrame(const std::string& sceneClass, bool inTransition);
    // The games asked for are over (each ended on the level screen after Home).
    bool done() const { return gamesDone_ >= games_; }
    int gamesDone() const { return gamesDone_; }
    // Input events queued so far (each touch down, move and up, each back key).
    int64_t inputEvents() const { return inputEvents_; }
    const Route& route() const { return route_; }
    // The route of the games from the next level screen on.
    void setRoute(Route route);

    // Gestures, in world (surface) coordinates with y up; they start on the next frame.
    void tap(engine::Vec2 point);
    void drag(const std::vector<engine::Vec2>& path, double seconds);
    void wait(double seconds);
    void backKey();

    struct Context;

  private:
    void step();
    void startGame();
    Route route_;
    int games_;
    int gamesDone_ = 0;
    std::unique_ptr<Context> ctx_;
    struct Pending;
    std::vector<Pending> pending_;
    int64_t frame_ = 0;
    int64_t busyUntil_ = 0;
    int64_t inputEvents_ = 0;
};

}  // namespace apps
