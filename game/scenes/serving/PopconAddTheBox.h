#pragma once
// The box scene: the cooked popcorn (51 pieces) lies in the maker that cooked it; a shovel
// drops in and the player drags it onto the maker (a scoop of 17 pieces) and onto the box
// (a pour), three times. The box is square for plain popcorn and round for coloured. The
// scene records what the decoration scene rebuilds: the draw order of every box piece
// (Random_No2) and, for coloured popcorn, its picture (GenerateSprite1).
#include <vector>

#include "game/frame/PlayScene.h"

class PopconAddTheBox : public PlayScene {
  public:
    static constexpr int kPieces = 51;
    static constexpr int kScoop = 17;
    static constexpr int kPours = 3;
    // The shovel's tag: what it has done last.
    enum ShovelTag : int { ShovelEmpty = 0, ShovelScooped = 10, ShovelPoured = 101 };

    PopconAddTheBox();
    static engine::Scene* createScene() { return createSceneOf<PopconAddTheBox>(); }
    static PopconAddTheBox* create() { return engine::createAutoreleased<PopconAddTheBox>(); }
    const char* getDescription() const override { return "PopconAddTheBox"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // No tool steps here.
    void conepanPosSet();

    // What tests and the scene dump read.
    engine::Sprite* getMakerBack() const { return makerBack; }
    engine::Sprite* getBoxBack() const { return boxBack; }
    engine::Sprite* getShovel() const { return shovel; }
    engine::Sprite* panPiece(int i) const { return panPieces[i]; }               // 1 to 51
    engine::Sprite* boxPiece(int b) const { return boxPieces[std::size_t(b)]; }  // 0 to 50
    int getPourCount() const { return pourCount; }
    bool isShovelDragged() const { return isDragging == 1; }
    bool isShovelLoaded() const { return isShovelFull; }
    // The fixed places, in layer space.
    engine::Rect scoopZone() const;
    engine::Rect pourZone() const;
    engine::Rect shovelTip() const;

  protected:
    void addSprites() override;
    void goNext() override;

  private:
    engine::Vec2 lp(float x, float y) const { return {x * scaleX, y * scaleY}; }
    // The shovel carries a scoop (its tag since the scoop).
    bool shovelHoldsScoop() const;
    // The shovel can be taken up: not yet put away after the last pour (its opacity).
    bool canTakeShovel() const;
    void shovelHint();
    void onShovelLanded();
    void startScoop();
    void onScooped();
    void onScoopSettled();
    void startPour();
    void onPoured();
    void onCopyArrived(engine::Sprite* copy);
    void onPourFinished();
    void onShovelReturned();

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
    bool isShovelFull = false;
    int pourCount = 0;
    int nextBoxSlot = 0;
    int isDragging = 0;  // the item held (the scene's own drag)
};
