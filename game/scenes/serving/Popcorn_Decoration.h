#pragma once
// The decoration scene: the filled box rebuilt from what the box scene recorded, four tabs
// (stickers, fruit, candy, box designs) opening their thumbnails in a scrolling panel, fruit
// and candy stamped by taps and dragged inside the box. Once every category has decorated
// the box, Next photographs the scene into "RenderedImage.jpg" and eating starts: each tap
// on the popcorn bites a hole into the picture of the box's contents; after the eighth bite
// the camera button leads to the final photo screen.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/scenes/cooking/SceneFrame.h"

class MyAds;

// The in-house banner this scene's set-up added (null when it added none, and once the
// photograph has been taken without it).
extern MyAds* Popcorn_Decorationad1;

class Popcorn_Decoration : public engine::Layer {
  public:
    static constexpr int kPieces = 50;
    static constexpr const char* kPhotoFile = "RenderedImage.jpg";
    enum Phase { Decorating = 0, Eating = 1, Leaving = 2 };

    ~Popcorn_Decoration() override;

    // Input handlers (bound by the frame's listeners).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    static engine::Scene* createScene();
    static Popcorn_Decoration* create();
    bool init() override;
    const char* getDescription() const override { return "Popcorn_Decoration"; }

    void addSprites();
    void CornPosSet();
    void btnAction(engine::Ref* sender);
    void StickerChange(engine::Ref* sender);
    void FruitChange(engine::Ref* sender);
    void CandyChange(engine::Ref* sender);
    void BoxChange(engine::Ref* sender);
    void GeneratingRenderTexture();
    void GeneratingRenderTexture2();
    void drawTextureRendering();
    void DelaySound(int n);
    void DelayTask(int n);
    void Next_Wait(int n);

    // The frame's operations.
    void addMenuItem();
    void onMenu(engine::Ref* sender);
    void enableMenu();
    void onSound(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void onNextLevel(engine::Ref* sender);
    void TouchStatus(bool on);
    void checkSchedule(float dt);

    // What tests and the runner look at.
    engine::ui::Button* tabButton(int tab) const { return tabButtons[tab - 1]; }  // 1 to 4
    // Thumbnail `tag` of tab 1 to 4 (null before the tab has been opened).
    engine::ui::Button* thumbnail(int tab, int tag) const;
    engine::ui::ScrollView* getThumbList() const { return thumbList; }
    engine::Sprite* getThumbPanel() const { return thumbPanel; }
    engine::Sprite* getBoxBack() const { return boxBack; }
    engine::Sprite* getBoxFront() const { return boxFront; }
    engine::Sprite* getBoxSticker() const { return boxSticker; }
    engine::Sprite* getStampArea() const { return stampArea; }
    engine::Sprite* boxPiece(int i) const { return boxPieces[i]; }  // 1 to 50
    const std::vector<engine::Sprite*>& getStamps() const { return stamps; }
    engine::Sprite* getSelectedStamp() const { return selectedStamp; }
    engine::RenderTexture* getMaskOverlay() const { return maskOverlay; }
    engine::Sprite* getEatHint() const { return eatHint; }
    const frame::TopMenu& getTopMenu() const { return menu; }
    int getActiveTab() const { return activeTab; }
    int getBites() const { return bites; }
    int getPhase() const { return menu.nextButton ? menu.nextButton->getTag() : 0; }
    bool isCameraShown() const { return cameraShown; }

  private:
    engine::Vec2 designPoint(float x, float y) const { return {x * scaleX, yOffset + y * minScale}; }
    std::vector<engine::ui::Button*>& thumbsOf(int tab);
    void makeThumbnails(int tab);
    void countCategory(int category);
    void stampAt(engine::Vec2 stampPoint);
    bool pickStamp(engine::Vec2 stampPoint);
    void takeBite(engine::Vec2 boxPoint);
    void showCamera();
    void ArrowMove(engine::Sprite* sprite, engine::Vec2 point, float rotation, int type);
    void DelayParticle(int n, engine::Node* parent, engine::Vec2 position);
    void onFeedBackSound();

    float scaleX = 1, scaleY = 1, minScale = 1;
    float yOffset = 0;
    engine::Size visibleSize;
    frame::Factors factors;

    engine::Sprite* sceneBg = nullptr;
    engine::Sprite* sceneBg1 = nullptr;
    engine::Sprite* pointerHand = nullptr;
    engine::Sprite* tapHint = nullptr;
    engine::Sprite* stampHint = nullptr;
    engine::RenderTexture* maskOverlay = nullptr;
    engine::Sprite* maskSprite = nullptr;
    frame::TopMenu menu;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    MyAds* banner = nullptr;

    engine::ui::Button* tabButtons[4] = {};
    engine::Sprite* thumbPanel = nullptr;
    engine::ui::ScrollView* thumbList = nullptr;
    std::vector<engine::ui::Button*> stickerThumbs, fruitThumbs, candyThumbs, designThumbs;
    bool tabLoaded[4] = {};
    int activeTab = 1;
    int currentSticker = 0, currentFruit = 0, currentCandy = 0, currentDesign = 0;
    int fruitChoice = 1, candyChoice = 1;
    bool categoryUsed[4] = {};  // sticker, fruit, candy, design
    int usedCategories = 0;
    engine::Sprite* boxBack = nullptr;
    engine::Sprite* boxFront = nullptr;
    engine::Sprite* boxSticker = nullptr;
    engine::Vec2 piecePlaces[60];
    engine::Sprite* boxPieces[kPieces + 1] = {};
    engine::Sprite* stampArea = nullptr;
    engine::Sprite* dragAreas[3] = {};  // 1 square, 2 round
    std::vector<engine::Sprite*> stamps;
    engine::Sprite* selectedStamp = nullptr;
    int selectedIndex = -1;
    bool isDraggingStamp = false;
    int bites = 0;
    bool cameraShown = false;
    engine::Sprite* eatHint = nullptr;
    engine::Vec2 touchPoint;
};
