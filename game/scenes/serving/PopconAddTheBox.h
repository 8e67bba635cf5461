#pragma once
// The box scene: the cooked popcorn (51 pieces) lies in the maker that cooked it; a shovel
// drops in and the player drags it onto the maker (a scoop of 17 pieces) and onto the box
// (a pour), three times. The box is square for plain popcorn and round for coloured. The
// scene records what the decoration scene rebuilds: the draw order of every box piece
// (Random_No2) and, for coloured popcorn, its picture (GenerateSprite1).
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "game/scenes/cooking/SceneFrame.h"

class PopconAddTheBox : public engine::Layer {
  public:
    static constexpr int kPieces = 51;
    static constexpr int kScoop = 17;

    // Input handlers (bound by the frame's listeners).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    static engine::Scene* createScene();
    static PopconAddTheBox* create();
    bool init() override;
    const char* getDescription() const override { return "PopconAddTheBox"; }

    void addSprites();
    void conepanPosSet();
    void TouchOff(float t);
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
    engine::Sprite* getMakerBack() const { return makerBack; }
    engine::Sprite* getBoxBack() const { return boxBack; }
    engine::Sprite* getShovel() const { return shovel; }
    engine::Sprite* getPointerHand() const { return pointerHand; }
    engine::Sprite* panPiece(int i) const { return panPieces[i]; }  // 1 to 51
    engine::Sprite* boxPiece(int b) const { return boxPieces[std::size_t(b)]; }  // 0 to 50
    engine::Vec2 panSlot(int i) const { return panSlots[i]; }
    const frame::TopMenu& getTopMenu() const { return menu; }
    int getPourCount() const { return pourCount; }
    bool isShovelDragged() const { return isDragging; }
    bool isShovelLoaded() const { return isShovelFull; }
    bool isTouchLocked() const;
    // The fixed places, in layer space.
    engine::Rect scoopZone() const;
    engine::Rect pourZone() const;
    engine::Rect shovelTip() const;

  private:
    engine::Vec2 lp(float x, float y) const { return {x * scaleX, y * scaleY}; }
    void shovelHint();
    void ArrowMove(engine::Sprite* sprite, engine::Vec2 point, float rotation, int type);
    void DelayParticle(int n, engine::Node* parent, engine::Vec2 position);
    void onFeedBackSound();
    void onShovelLanded();
    void startScoop();
    void onScooped();
    void onScoopSettled();
    void startPour();
    void onPoured();
    void onCopyArrived(engine::Sprite* copy);
    void onPourFinished();
    void onShovelReturned();

    float scaleX = 1, scaleY = 1, minScale = 1;
    float yOffset = 0;
    engine::Size visibleSize;
    frame::Factors factors;

    engine::Sprite* sceneBg = nullptr;
    engine::Sprite* sceneBg1 = nullptr;
    engine::Sprite* pointerHand = nullptr;
    frame::TopMenu menu;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;

    engine::Sprite* makerBack = nullptr;
    engine::Sprite* makerFront = nullptr;
    engine::Sprite* panPieces[kPieces + 1] = {};
    engine::Vec2 panSlots[150];
    engine::Sprite* boxBack = nullptr;
    engine::Sprite* boxFront = nullptr;
    std::vector<engine::Sprite*> boxPieces;
    std::vector<engine::Vec2> boxSlots;
    engine::Sprite* shovel = nullptr;
    engine::Sprite* shovelFront = nullptr;
    engine::Sprite* shovelPieces[kScoop] = {};
    std::vector<engine::Vec2> shovelLandings;
    bool isDragging = false;
    bool isShovelFull = false;
    int pourCount = 0;
    int nextBoxSlot = 0;
    engine::Vec2 touchPoint;
};
