#pragma once
// Colouring the five bowls: the big bowl of scraped kernels stands on the table and five
// small bowls come in one after the other. For each, the player tips the big bowl over it
// (30 kernels pour in), drags one of the five colour bottles from the shelf over it (three
// drops fall) and stirs it with the spatula until the kernels have taken the colour; the
// bowl then shrinks into its place at the top. After the fifth the big bowl leaves and
// Next, shown, leads to the maker choice.
#include <array>
#include <vector>

#include "game/frame/DragSession.h"
#include "game/frame/PlayScene.h"

class PopconPutTheOtherBowl : public PlayScene {
  public:
    PopconPutTheOtherBowl();
    static engine::Scene* createScene() { return createSceneOf<PopconPutTheOtherBowl>(); }
    static PopconPutTheOtherBowl* create() { return engine::createAutoreleased<PopconPutTheOtherBowl>(); }
    const char* getDescription() const override { return "PopconPutTheOtherBowl"; }

    static constexpr int kBowls = 5;
    static constexpr int kBigKernels = 300;
    static constexpr int kBowlKernels = 60;
    static constexpr int kPouredPerBowl = 30;
    // What the player does with the current small bowl (bowlPhase).
    enum BowlPhase : int { PourKernels = 0, PourColour = 1, Stir = 2, BetweenBowls = -1 };

    // The scene has no tool steps.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    void coneBowlPosSet();
    void PopconInBowl();

    // What tests and the scene dump read.
    int getBowlPhase() const { return bowlPhase; }
    int getCurrentBowl() const { return currentBowl; }
    int getBigCount() const { return bigCount; }
    bool areHintsDone() const { return hintsDone; }
    int getChosenColour() const { return chosenColour; }
    bool isDraggingItem() const { return drag.isActive(); }
    engine::Sprite* getBigBowl() const { return bigBowl; }
    engine::Sprite* bigBowlKernel(int i) const { return bigBowlKernels[i]; }
    engine::Sprite* smallBowl(int b) const { return smallBowls[b]; }
    engine::Sprite* bowlKernel(int b, int k) const { return bowlKernels[b][k]; }
    engine::Sprite* colourKernel(int b, int k) const { return colourKernels[b][k]; }
    engine::Sprite* colourSpot(int b) const { return colourSpots[b]; }
    engine::Sprite* getShelf() const { return shelf; }
    engine::Sprite* bottle(int i) const { return bottles[i]; }
    engine::Sprite* getPourBottle() const { return pourBottle; }
    engine::Sprite* getSpatula() const { return spatula; }
    engine::Vec2 homeSlot(int b) const { return homeSlots[b]; }
    engine::Vec2 getPourSpot() const { return pourSpot; }
    // Layer rectangles: where the big bowl pours, where a bottle pours, where the spatula
    // stirs, and the spatula's tip as it is now.
    engine::Rect getBigBowlPourZone() const { return screenRect(220, 477, 50, 50); }
    engine::Rect getBottlePourZone() const { return screenRect(230, 494, 150, 150); }
    engine::Rect getStirArea() const { return screenRect(137, 352, 163, 42); }
    engine::Rect spatulaTip() const;
    // Layer position of kernel k of small bowl b.
    engine::Vec2 bowlKernelPoint(int b, int k) const;

  protected:
    void addSprites() override;
    void goNext() override;

  private:
    void pickUp(const engine::Touch& touch);
    void pickBottle(const engine::Touch& touch);
    void stir();
    void onSmallBowlArrived();
    void onBigBowlArrived();
    void onKernelsPoured();
    void onPouredKernelArrived(engine::Sprite* kernel, int i);
    void onPouredKernelLanded(int i);
    void onKernelPourEnded();
    void onColourStepStarted();
    void onShelfArrived();
    void onColorPoured();
    void onDropSound();
    void onDropFallen(int j);
    void onStirStepStarted();
    void onBowlStirred();
    void onBowlHome();
    void onNextBowlReady();
    void onBottleReturned();
    void onBigBowlReturned();
    void pointAtBigBowl();
    void pointAtShelf();
    // Bottle i's place on the shelf, in layer space.
    engine::Vec2 bottlePlace(int i) const;
    engine::Vec2 screenPoint(float x, float y) const { return frame::screenPoint(factors, x, y); }
    engine::Rect screenRect(float x, float y, float w, float h) const {
        return {x * scaleX, y * scaleY, w * scaleX, h * scaleY};
    }
    // The chosen bottle is tilting over the bowl (it runs its pour): the shelf stays shut.
    bool isBottleTilting() const;
    // Bottle i has not poured yet (a used one is dimmed).
    bool isBottleUnused(int i) const;
    // The stirring sound's rate limit: the shelf runs a delay after each sound.
    bool isStirSoundLimited() const;
    // The bowl's colour spot has begun to fade, and the bowl's stir has finished (their tags).
    static bool isSpotFading(const engine::Sprite* spot);
    bool isStirFinished() const;

    BowlPhase bowlPhase = PourKernels;
    int currentBowl = 0;
    int bigCount = 0;
    bool hintsDone = false;
    int chosenColour = 0;
    unsigned stirSoundId = 0;

    engine::Sprite* bigBowl = nullptr;
    std::vector<engine::Sprite*> bigBowlKernels;
    std::array<engine::Sprite*, kBowls> smallBowls{};
    std::array<std::vector<engine::Sprite*>, kBowls> bowlKernels;
    std::array<std::vector<engine::Sprite*>, kBowls> colourKernels;
    std::vector<engine::Vec2> PopConBowlPos;
    std::vector<engine::Vec2> homeSlots;
    engine::Vec2 pourSpot;
    engine::Sprite* shelf = nullptr;
    std::array<engine::Sprite*, kBowls> bottles{};
    engine::Sprite* pourBottle = nullptr;
    std::array<engine::Sprite*, 3> fallingDrops{};
    std::array<engine::Sprite*, kBowls> colourSpots{};
    engine::Sprite* spatula = nullptr;
    play::DragSession drag;  // the big bowl, a bottle or the spatula, and its finger
};
