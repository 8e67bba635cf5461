#pragma once
// The more-games catalogue: a dialog with a vertically scrolling two-column grid of
// CallCount game boxes (icon and name from the web service); a tap on a box opens that
// game's store page. `open` sets AlertIndex_MoreGame = 200 and adds it at z 101, tag 1001.
// The first opening downloads the catalogue document and then the icons one at a time;
// once all are loaded (isLoadedAllImageFromServer 1) later openings build from memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

class RingAlert_MoreGame : public engine::Layer {
  public:
    static RingAlert_MoreGame* create();
    // The opener: AlertIndex_MoreGame = 200 and the catalogue added to `screen` at z 101
    // with tag 1001.
    static RingAlert_MoreGame* open(engine::Node* screen);
    static constexpr int kZ = 101;
    static constexpr int kTag = 1001;
    // The more-games action of the screens, after their press pulse: the developer page,
    // the catalogue or nothing, as the host's connection and `isLoadMoreGames` say.
    // `touchStatus` is the screen's own input gate.
    static void showMoreGames(engine::Node* screen, const std::function<void(bool)>& touchStatus);
    bool init() override;
    const char* getDescription() const override { return "RingAlert_MoreGame"; }

    // The web chain: the catalogue document (game/popups/WebChain.h), then the icons one
    // at a time.
    void requestCatalogueDocument();
    void onCatalogueDocument(const std::vector<uint8_t>& document);
    void getProfilePictureFromServer(const char* url);
    static void onGameIconResponse(engine::Node* layer, engine::Texture* texture);

    void onwebMoreApp(engine::Ref* sender);
    void onwebClose(engine::Ref* sender);
    void onwebCloseDelay();
    void TouchStatus(bool on);
    // Touch handler (bound by the frame's listener binding).
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);

    engine::Sprite* getDialogBox() const { return dialogBox; }
    engine::Sprite* getDimSprite() const { return dimSprite; }
    engine::Layer* getConnectingScreen() const { return connectingScreen; }
    engine::ui::ScrollView* getScrollList() const { return scrollList; }
    engine::ui::Button* getBox(int i) const { return i >= 0 && i < int(boxes.size()) ? boxes[i] : nullptr; }
    engine::Sprite* getIcon(int i) const { return i >= 0 && i < int(icons.size()) ? icons[i] : nullptr; }
    engine::Node* getNameLabel(int i) const { return i >= 0 && i < int(labels.size()) ? labels[i] : nullptr; }
    engine::ui::Button* getCloseButton() const { return closeButton; }
    int getIconCounter() const { return iconCounter; }

  private:
    void buildGrid(bool withIcons);
    void addNameLabels();
    void addTouchListener();
    void popIn();
    void addConnectingScreen();
    engine::Vec2 place(float x, float y) const { return {x * scaleX, y * scaleY}; }
    int boxCount() const;

    float scaleX = 1, scaleY = 1, minScale = 1;
    bool landscape = false;
    float centreX = 384, centreY = 512;
    engine::Sprite* dimSprite = nullptr;
    engine::Sprite* dialogBox = nullptr;
    engine::ui::ScrollView* scrollList = nullptr;
    std::vector<engine::ui::Button*> boxes;
    std::vector<engine::Sprite*> icons;
    std::vector<engine::Node*> labels;
    engine::ui::Button* frameOverlay = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::Layer* connectingScreen = nullptr;
    int iconCounter = 0;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Vec2 touchPoint;
};
