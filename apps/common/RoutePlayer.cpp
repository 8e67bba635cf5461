#include "apps/common/RoutePlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/preparation/PopconPutTheOtherBowl.h"
#include "game/scenes/preparation/PopconePutBowl.h"
#include "game/scenes/serving/PopconAddTheBox.h"
#include "game/scenes/serving/Popcorn_Decoration.h"

namespace apps {

using engine::Node;
using engine::Vec2;

namespace {
constexpr int kFps = 60;
constexpr int kTouchable = 10;  // the cooking scenes' tag of the one thing to touch now

int64_t framesOf(double seconds) {
    return std::max<int64_t>(1, int64_t(std::llround(seconds * kFps)));
}
}  // namespace

std::string Route::name() const {
    static const char* const makers[] = {"pan", "machine", "popper"};
    return std::string(coloured ? "coloured-" : "plain-") + makers[std::clamp(maker, 1, 3) - 1];
}

const std::vector<std::string>& routeNames() {
    static const std::vector<std::string> names = {"plain-pan",    "plain-machine",    "plain-popper",
                                                   "coloured-pan", "coloured-machine", "coloured-popper"};
    return names;
}

bool parseRoute(std::string_view name, Route& route) {
    for (bool coloured : {false, true})
        for (int maker = 1; maker <= 3; ++maker) {
            Route r{coloured, maker};
            if (r.name() == name) {
                route = r;
                return true;
            }
        }
    return false;
}

// ---------------------------------------------------------------------------------------
// Looking at the scene.

namespace look {

namespace {
std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string spritePicture(const engine::Sprite* sprite) {
    if (!sprite) return {};
    if (!sprite->getFileName().empty()) return sprite->getFileName();
    if (sprite->getTexture()) return baseName(sprite->getTexture()->getPath());
    return {};
}
}  // namespace

std::string pictureOf(const Node* node) {
    if (!node) return {};
    if (const auto* item = dynamic_cast<const engine::MenuItemImage*>(node))
        return spritePicture(dynamic_cast<const engine::Sprite*>(item->getNormalImage()));
    if (const auto* button = dynamic_cast<const engine::ui::Button*>(node))
        return spritePicture(button->getRendererNormal());
    return spritePicture(dynamic_cast<const engine::Sprite*>(node));
}

void forEachNode(Node* root, const std::function<void(Node*)>& fn) {
    if (!root) return;
    fn(root);
    // A copy: a visitor may look at nodes while the list stays as it is.
    for (Node* child : root->getChildren()) forEachNode(child, fn);
}

std::vector<Node*> findAllByPicture(Node* root, std::string_view picture, bool visible) {
    std::vector<Node*> found;
    forEachNode(root, [&](Node* n) {
        if ((!visible || n->isVisibleOnScreen()) && pictureOf(n) == picture) found.push_back(n);
    });
    return found;
}

Node* findByPicture(Node* root, std::string_view picture, bool visible) {
    auto all = findAllByPicture(root, picture, visible);
    return all.empty() ? nullptr : all.front();
}

Node* findByTag(Node* root, int tag) {
    Node* found = nullptr;
    forEachNode(root, [&](Node* n) {
        if (!found && n->getTag() == tag && n->isVisibleOnScreen()) found = n;
    });
    return found;
}

engine::Rect worldBox(const Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().applyRect(engine::Rect(0, 0, s.width, s.height));
}

Vec2 worldCentre(const Node* node) {
    engine::Rect box = worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

bool isMoving(const Node* node) {
    for (; node; node = node->getParent())
        if (node->getNumberOfRunningActions() > 0) return true;
    return false;
}

bool acceptsInput() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isInTransition()) return false;
    bool accepts = false;
    director.getEventDispatcher().forEachUsableListener([&](const engine::EventListener* listener) {
        if (accepts || listener->getKind() == engine::EventListener::Kind::Keyboard) return;
        Node* node = listener->getAssociatedNode();
        if (!node->isRunning() || !node->isVisibleOnScreen()) return;
        // The in-house banner takes taps on every screen; it does not move the game on.
        for (const Node* n = node; n; n = n->getParent())
            if (std::string_view(n->getDescription()) == "MyAds") return;
        if (listener->getKind() == engine::EventListener::Kind::TouchAllAtOnce) {
            accepts = true;
        } else if (auto* menu = dynamic_cast<const engine::Menu*>(node)) {
            if (!menu->isEnabled()) return;
            for (const Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<const engine::MenuItem*>(child);
                if (item && item->isEnabled() && item->isVisibleOnScreen()) accepts = true;
            }
        } else if (auto* widget = dynamic_cast<const engine::ui::Widget*>(node)) {
            accepts = widget->isEnabled() && widget->isTouchEnabled() && widget->isInteractive();
        } else {
            accepts = true;
        }
    });
    return accepts;
}

}  // namespace look

// ---------------------------------------------------------------------------------------
// Gestures.

struct RoutePlayer::Pending {
    int64_t frame;
    enum class Kind { Down, Move, Up, Back } kind;
    Vec2 point;
};

// What a scene's player knows: the route, the scene and how long it has run, and a few
// counters of its own.
struct RoutePlayer::Context {
    Route route;
    std::string sceneClass;
    int64_t sceneFrames = 0;  // frames since the scene was entered and its fade ended
    int attempts = 0;         // gestures started in this scene
    int state = 0;            // the scene player's own step
    bool sawLastScreen = false;
    Node* layer = nullptr;
    Node* scene = nullptr;
};

void RoutePlayer::tap(Vec2 point) {
    int64_t f = frame_ + 1;
    pending_.push_back({f, Pending::Kind::Down, point});
    pending_.push_back({f + 1, Pending::Kind::Up, point});
    busyUntil_ = std::max(busyUntil_, f + 2);
}

void RoutePlayer::drag(const std::vector<Vec2>& path, double seconds) {
    if (path.empty()) return;
    int64_t f = frame_ + 1;
    int64_t n = framesOf(seconds);
    pending_.push_back({f, Pending::Kind::Down, path.front()});
    // Evenly along the polyline, one move a frame.
    std::vector<float> lengths{0};
    for (std::size_t i = 1; i < path.size(); ++i)
        lengths.push_back(lengths.back() + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
    float total = lengths.back();
    for (int64_t k = 1; k <= n; ++k) {
        float at = total * float(k) / float(n);
        std::size_t i = 1;
        while (i + 1 < path.size() && lengths[i] < at) ++i;
        Vec2 p = path.back();
        if (path.size() > 1) {
            float seg = lengths[i] - lengths[i - 1];
            float t = seg > 0 ? (at - lengths[i - 1]) / seg : 1.0f;
            p = {path[i - 1].x + (path[i].x - path[i - 1].x) * t,
                 path[i - 1].y + (path[i].y - path[i - 1].y) * t};
        }
        pending_.push_back({f + k, Pending::Kind::Move, p});
    }
    pending_.push_back({f + n + 1, Pending::Kind::Up, path.back()});
    busyUntil_ = std::max(busyUntil_, f + n + 2);
}

void RoutePlayer::wait(double seconds) {
    busyUntil_ = std::max(busyUntil_, frame_ + framesOf(seconds));
}

void RoutePlayer::backKey() {
    pending_.push_back({frame_ + 1, Pending::Kind::Back, {}});
    busyUntil_ = std::max(busyUntil_, frame_ + 2);
}

// ---------------------------------------------------------------------------------------
// The scenes' players.

namespace {

using Player = std::function<void(RoutePlayer&, RoutePlayer::Context&)>;

Node* pick(RoutePlayer::Context& c, std::string_view picture) {
    return look::findByPicture(c.layer, picture);
}

// A menu item or button that is there, enabled and still.
bool ready(const Node* node) {
    if (!node || !node->isVisibleOnScreen()) return false;
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node))
        if (!item->isEnabled()) return false;
    if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(node))
        if (!widget->isEnabled()) return false;
    return !look::isMoving(node);
}

// Taps the node showing `picture` when it is ready (still, unless it may pulse); true when
// a tap was started.
bool tapPicture(RoutePlayer& p, RoutePlayer::Context& c, std::string_view picture, double thenWait = 1.0,
                bool mayPulse = false) {
    Node* node = pick(c, picture);
    if (!node || !(mayPulse ? node->isVisibleOnScreen() : ready(node))) return false;
    if (auto* item = dynamic_cast<const engine::MenuItem*>(node); item && !item->isEnabled()) return false;
    p.tap(look::worldCentre(node));
    p.wait(thenWait);
    return true;
}

void playSplash(RoutePlayer& p, RoutePlayer::Context& c) {
    Node* play = pick(c, "play_1.png");
    // It pulses for as long as the screen shows; a tap counts once Play is active.
    engine::Size size = engine::Director::instance().getVisibleSize();
    float minScale = std::min(size.width / 768, size.height / 1024);
    if (play && play->getScale() >= 0.5f * minScale && c.sceneFrames > kFps) p.tap(look::worldCentre(play));
    p.wait(1.0);
}

void playLevelSelect(RoutePlayer& p, RoutePlayer::Context& c) {
    // Level button 1 is the coloured route, 2 the plain one.
    std::string picture = c.route.coloured ? "BT_Level_1_2.png" : "BT_Level_2_2.png";
    Node* button = pick(c, picture);
    if (button && button->isVisibleOnScreen()) p.tap(look::worldCentre(button));
    p.wait(1.0);
}

void playMakerChoice(RoutePlayer& p, RoutePlayer::Context& c) {
    std::string picture = "popcorn_maker" + std::to_string(c.route.maker) + ".png";
    Node* maker = look::findByPicture(c.layer, picture, false);
    if (!maker) return p.wait(0.5);
    engine::Size visible = engine::Director::instance().getVisibleSize();
    Vec2 at = look::worldCentre(maker);
    float margin = visible.width * 0.2f;
    if (at.x < margin || at.x > visible.width - margin) {
        // Bring it into view: drag the list from the maker's side towards the middle.
        float y = at.y;
        float from = at.x > visible.width / 2 ? visible.width * 0.8f : visible.width * 0.2f;
        float to = at.x > visible.width / 2 ? visible.width * 0.3f : visible.width * 0.7f;
        p.drag({{from, y}, {to, y}}, 0.4);
        p.wait(1.5);
        return;
    }
    p.tap(at);
    p.wait(1.0);
}

void playLastScreen(RoutePlayer& p, RoutePlayer::Context& c) {
    c.sawLastScreen = true;
    // Let the photograph be seen, then Home.
    if (c.sceneFrames < 2 * kFps) return p.wait(0.5);
    if (!tapPicture(p, c, "BT_Home.png")) p.wait(0.5);
}

// The cooking scenes' protocol: once the scene is done the Next button shows; before that
// the one tool or control with the touchable tag is tapped (a control, shown by the tap
// hint) or dragged onto the hidden drop area.
void playCooking(RoutePlayer& p, RoutePlayer::Context& c) {
    // Next pulses for as long as it shows.
    if (tapPicture(p, c, "BT_Level_Next.png", 2.0, true)) return;
    Node* target = look::findByTag(c.layer, kTouchable);
    if (!target || look::isMoving(target)) return p.wait(0.25);
    Node* tapHint = pick(c, "Indication_Hand_Anim_1.png");
    if (!tapHint) tapHint = pick(c, "Indication_Hand_Anim_2.png");
    Node* dropZone = look::findByPicture(c.layer, "detectDiff.png", false);
    Vec2 from = look::worldCentre(target);
    if (tapHint || !dropZone) {
        p.tap(from);
        p.wait(0.5);
        return;
    }
    Vec2 to = look::worldCentre(dropZone);
    p.drag({from, to}, 0.8);
    p.wait(0.5);
}

Vec2 worldOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}
Vec2 mid(const engine::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

// Scraping: each cob in turn is carried onto the bowl and rubbed until it is bare.
void playPutBowl(RoutePlayer& p, RoutePlayer::Context& c) {
    if (tapPicture(p, c, "BT_Level_Next.png", 2.0, true)) return;
    auto* scene = dynamic_cast<PopconePutBowl*>(c.layer);
    int k = scene ? scene->getCurrentCob() : PopconePutBowl::kCobs;
    if (k >= PopconePutBowl::kCobs || !scene->isInputOn() || scene->isTouchLocked()) return p.wait(0.25);
    Node* cob = scene->cob(k);
    if (!scene->isCobPlaced()) {
        if (look::isMoving(cob)) return p.wait(0.25);
        p.drag({worldOf(cob), mid(scene->getCobPlaceZone())}, 0.6);
        return p.wait(0.3);
    }
    // One move on each kernel still on the cob, the finger just clear of the points after it.
    std::vector<Vec2> path;
    float s = scene->getMinScale();
    for (int i = 0; i < PopconePutBowl::kPiecesPerCob; ++i)
        if (scene->piece(k, i)->isVisible()) {
            Vec2 at = scene->cobPoint(i);
            path.push_back({at.x - 2.5f * s, at.y + 7.5f * s});
        }
    if (path.empty()) return p.wait(0.5);
    path.insert(path.begin(), path.front());
    p.drag(path, double(path.size()) / kFps);
    p.wait(0.2);
}

// Colouring: for each small bowl, the big bowl poured over it, a bottle of an unused colour
// carried over it, then the spatula stirred through its kernels.
void playOtherBowl(RoutePlayer& p, RoutePlayer::Context& c) {
    if (tapPicture(p, c, "BT_Level_Next.png", 2.0, true)) return;
    auto* scene = dynamic_cast<PopconPutTheOtherBowl*>(c.layer);
    if (!scene) return p.wait(0.5);
    const int b = std::min(scene->getCurrentBowl(), PopconPutTheOtherBowl::kBowls - 1);
    const int phase = scene->getBowlPhase();
    if (!scene->isInputOn() || scene->isTouchLocked() || look::isMoving(scene->getBigBowl()) ||
        look::isMoving(scene->smallBowl(b)))
        return p.wait(0.25);
    if (phase == 0) {
        p.drag({worldOf(scene->getBigBowl()), mid(scene->getBigBowlPourZone())}, 0.6);
        return p.wait(0.3);
    }
    if (phase == 1) {
        if (look::isMoving(scene->getShelf())) return p.wait(0.25);
        // A colour not used yet: its bottle is still opaque.
        for (int i = 0; i < PopconPutTheOtherBowl::kBowls; ++i) {
            Node* bottle = scene->bottle(i);
            if (bottle->isVisible() && bottle->getOpacity() == 255 && !look::isMoving(bottle)) {
                p.drag({worldOf(bottle), mid(scene->getBottlePourZone())}, 0.6);
                return p.wait(0.3);
            }
        }
        return p.wait(0.25);
    }
    if (phase == 2) {
        Node* spatula = scene->getSpatula();
        if (look::isMoving(spatula)) return p.wait(0.25);
        engine::Rect tip = scene->spatulaTip();
        Vec2 at = worldOf(spatula);
        Vec2 offset(at.x - tip.getMidX(), at.y - tip.getMidY());
        std::vector<Vec2> path{at};
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < PopconPutTheOtherBowl::kBowlKernels; ++i) {
                Vec2 k = scene->bowlKernelPoint(b, i);
                path.push_back({k.x + offset.x, k.y + offset.y});
            }
        p.drag(path, double(path.size()) / kFps);
        return p.wait(0.2);
    }
    p.wait(0.25);
}

// Boxing: the shovel scooped through the maker and poured over the box, three times.
void playAddTheBox(RoutePlayer& p, RoutePlayer::Context& c) {
    if (tapPicture(p, c, "BT_Level_Next.png", 2.0, true)) return;
    auto* scene = dynamic_cast<PopconAddTheBox*>(c.layer);
    if (!scene || scene->getPourCount() >= 3) return p.wait(0.5);
    Node* shovel = scene->getShovel();
    if (!scene->isInputOn() || scene->isTouchLocked() || look::isMoving(shovel) ||
        !shovel->isVisibleOnScreen())
        return p.wait(0.25);
    // The shovel follows the finger; its tip has to meet the zone.
    engine::Rect tip = scene->shovelTip();
    Vec2 at = worldOf(shovel);
    Vec2 target = mid(scene->isShovelLoaded() ? scene->pourZone() : scene->scoopZone());
    p.drag({at, {target.x + at.x - tip.getMidX(), target.y + at.y - tip.getMidY()}}, 0.8);
    p.wait(0.3);
}

// Decorating: a sticker, a fruit and a candy stamped on the box, a box design; Next takes
// the photograph; then bites until the camera shows, and the camera.
void playDecoration(RoutePlayer& p, RoutePlayer::Context& c) {
    auto* scene = dynamic_cast<Popcorn_Decoration*>(c.layer);
    if (!scene) return p.wait(0.5);
    if (scene->getPhase() == 1) {
        if (scene->isCameraShown() && tapPicture(p, c, "BT_camera.png", 2.0, true)) return;
        if (!scene->isInputOn()) return p.wait(0.25);
        // A bite on a piece not bitten yet: the pieces in turn, spread over the box.
        int i = 1 + (c.state * 7) % Popcorn_Decoration::kPieces;
        ++c.state;
        p.tap(look::worldCentre(scene->boxPiece(i)));
        return p.wait(0.4);
    }
    if (scene->getPhase() != 0) return p.wait(0.5);
    if (c.state >= 10 && tapPicture(p, c, "BT_Level_Next.png", 2.0, true)) return;
    if (!scene->isInputOn()) return p.wait(0.25);
    auto tapTab = [&](int tab) { p.tap(look::worldCentre(scene->tabButton(tab))); };
    auto tapThumb = [&](int tab, int tag) {
        Node* thumb = scene->thumbnail(tab, tag);
        if (thumb && thumb->isVisibleOnScreen()) p.tap(look::worldCentre(thumb));
    };
    Vec2 box = look::worldCentre(scene->getStampArea());
    engine::Rect area = look::worldBox(scene->getStampArea());
    switch (c.state) {
        case 0:
            tapTab(1);
            break;
        case 1:
            tapThumb(1, 2);
            break;
        case 2:
            tapTab(2);
            break;
        case 3:
            tapThumb(2, 2);
            break;
        case 4:
            p.tap({box.x - area.size.width * 0.2f, box.y});
            break;
        case 5:
            tapTab(3);
            break;
        case 6:
            tapThumb(3, 3);
            break;
        case 7:
            p.tap({box.x + area.size.width * 0.2f, box.y});
            break;
        case 8:
            tapTab(4);
            break;
        case 9:
            tapThumb(4, 2);
            break;
        default:
            break;
    }
    ++c.state;
    p.wait(c.state == 10 ? 1.5 : 0.6);
}

const std::map<std::string, Player>& players() {
    static const std::map<std::string, Player> table = {
        {"Splash", playSplash},
        {"LevelSelect", playLevelSelect},
        {"PopcornMaker_Selection", playMakerChoice},
        {"LastScreen", playLastScreen},
        {"PopconePutBowl", playPutBowl},
        {"PopconPutTheOtherBowl", playOtherBowl},
        {"PopconAddTheBox", playAddTheBox},
        {"Popcorn_Decoration", playDecoration},
    };
    static const std::map<std::string, Player> all = [] {
        std::map<std::string, Player> players = table;
        // Every cooking scene of the scene table is played the same way.
        for (const SceneEntry& scene : ScreenManager::scenes())
            if (scene.maker != 0) players.emplace(scene.name, playCooking);
        return players;
    }();
    return all;
}

}  // namespace

RoutePlayer::RoutePlayer(Route route, int games)
    : route_(route), games_(std::max(1, games)), ctx_(std::make_unique<Context>()) {
    ctx_->route = route;
}

RoutePlayer::~RoutePlayer() = default;

void RoutePlayer::setRoute(Route route) {
    route_ = route;
    ctx_->route = route;
}

void RoutePlayer::beforeFrame(const std::string& sceneClass, bool inTransition) {
    ++frame_;
    auto& director = engine::Director::instance();
    auto& input = director.getEventDispatcher();
    // This frame's events.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& e) { return e.frame > frame_; });
    for (auto it = due; it != pending_.end(); ++it) {
        ++inputEvents_;
        Vec2 ui = director.convertToUI(it->point);
        switch (it->kind) {
            case Pending::Kind::Down:
                input.queueTouchBegan(0, ui);
                break;
            case Pending::Kind::Move:
                input.queueTouchMoved(0, ui);
                break;
            case Pending::Kind::Up:
                input.queueTouchEnded(0, ui);
                break;
            case Pending::Kind::Back:
                input.queueKeyPressed(engine::KeyCode::Back);
                input.queueKeyReleased(engine::KeyCode::Back);
                break;
        }
    }
    pending_.erase(due, pending_.end());

    if (sceneClass != ctx_->sceneClass) {
        // A game ends when Home on the final screen has brought the level screen back.
        if (sceneClass == "LevelSelect" && ctx_->sawLastScreen) {
            ++gamesDone_;
            ctx_->sawLastScreen = false;
        }
        ctx_->sceneClass = sceneClass;
        ctx_->sceneFrames = 0;
        ctx_->attempts = 0;
        ctx_->state = 0;
        busyUntil_ = frame_ + kFps / 2;  // let the scene settle
    }
    if (inTransition || done()) return;
    ++ctx_->sceneFrames;
    if (frame_ < busyUntil_ || !pending_.empty()) return;
    step();
}

void RoutePlayer::step() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return wait(0.5);
    ctx_->scene = scene;
    ctx_->layer = scene->getChildren().front();
    // A dialog over the scene is closed first (the exit dialog after a back key, say).
    for (const char* close : {"BT_no.png", "BT_not_now.png", "BT_Close.png"}) {
        Node* button = look::findByPicture(scene, close);
        if (button && !look::isMoving(button)) {
            tap(look::worldCentre(button));
            return wait(1.0);
        }
    }
    auto it = players().find(ctx_->sceneClass);
    if (it == players().end()) return wait(0.5);
    ++ctx_->attempts;
    it->second(*this, *ctx_);
}

}  // namespace apps
