#pragma once
// The decoration scene: the filled box rebuilt from what the box scene recorded, four tabs
// (stickers, fruit, candy, box designs) opening their thumbnails in a scrolling panel, fruit
// and candy stamped by taps and dragged inside the box. Once every category has decorated
// the box, Next photographs the scene into "RenderedImage.jpg" and eating starts: each tap
// on the popcorn bites a hole into the picture of the box's contents; after the eighth bite
// the camera button leads to the final photo screen.
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/frame/PlayScene.h"

class MyAds;

// The in-house banner this scene's set-up added (null when it added none, and once the
// photograph has been taken without it). Weak: the banner belongs to the scene graph and
// may go with its scene before anyone clears this.
extern engine::WeakRef<MyAds> Popcorn_Decorationad1;

class Popcorn_Decoration : public PlayScene {
  public:
    static constexpr int kPieces = 50;
    static constexpr const char* kPhotoFile = "RenderedImage.jpg";
    // nextButton's tag.
    enum Phase { Decorating = 0, Eating = 1, Leaving = 2 };
    // Next_Wait's steps.
    enum NextStep : int { Photograph = 1, FinalScreen = 2 };
    // The bites that bring the camera button.
    static constexpr int kBitesForCamera = 8;

    Popcorn_Decoration();
    ~Popcorn_Decoration() override;
    static engine::Scene* createScene() { return createSceneOf<Popcorn_Decoration>(); }
    static Popcorn_Decoration* create() { return engine::createAutoreleased<Popcorn_Decoration>(); }
    const char* getDescription() const override { return "Popcorn_Decoration"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // The first frame only turns input on.
    void ToolEntry() override { TouchStatus(true); }
    // By phase: the photograph and the eating hint, then the camera's way to the final screen.
    void onNextLevel(engine::Ref* sender) override;
    // NextStep::Photograph or NextStep::FinalScreen.
    void Next_Wait(int n) override;

    void CornPosSet();
    void btnAction(engine::Ref* sender);
    void StickerChange(engine::Ref* sender);
    void FruitChange(engine::Ref* sender);
    void CandyChange(engine::Ref* sender);
    void BoxChange(engine::Ref* sender);
    void GeneratingRenderTexture();
    void GeneratingRenderTexture2();

    // What tests and the scene dump read.
    engine::ui::Button* tabButton(int tab) const { return tabButtons[tab - 1]; }  // 1 to 4
    // Thumbnail `tag` of tab 1 to 4 (null before the tab has been opened).
    engine::ui::Button* thumbnail(int tab, int tag) const;
    engine::ui::ScrollView* getThumbList() const { return thumbList; }
    engine::Sprite* getThumbPanel() const { return thumbPanel; }
    engine::Sprite* getBoxBack() const { return boxBack; }
    engine::Sprite* getBoxFront() const { return boxFront; }
    engine::Sprite* getBoxSticker() const { return boxSticker; }
    engine::Sprite* getStampArea() const { return stampArea; }
    engine::Sprite* getStampHint() const { return stampHint; }
    engine::Sprite* boxPiece(int i) const { return boxPieces[i]; }  // 1 to 50
    const std::vector<engine::Sprite*>& getStamps() const { return stamps; }
    engine::Sprite* getSelectedStamp() const { return selectedStamp; }
    engine::RenderTexture* getMaskOverlay() const { return mask.maskOverlay; }
    engine::Sprite* getEatHint() const { return eatHint; }
    int getActiveTab() const { return activeTab; }
    int getBites() const { return bites; }
    // The phase (Phase), kept in nextButton's tag.
    int getPhase() const { return menu.nextButton ? menu.nextButton->getTag() : 0; }
    bool isCameraShown() const { return cameraShown; }

  protected:
    void addSprites() override;
    void goNext() override;

  private:
    const std::vector<engine::ui::Button*>& thumbsOf(int tab) const;
    void makeThumbnails(int tab);
    void chooseStamp(engine::Ref* sender, int& current, int& choice);
    void countCategory(int category);
    bool pickStamp(engine::Vec2 stampPoint);
    void stampAt(engine::Vec2 stampPoint);
    void takeBite(engine::Vec2 boxPoint);
    void showCamera();

    engine::Sprite* stampHint = nullptr;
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
};
