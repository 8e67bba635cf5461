#pragma once
// Scraping the cobs: a big bowl jumps onto the table and a plate of three corn cobs slides
// in. Cob after cob, the player drags a cob onto the bowl and rubs it: every rub over a
// kernel drops that kernel into the bowl, where it settles on the next free place. An
// emptied cob flies away; after the third the bowl comes to the middle and Next is shown.
// Next leads to the maker choice for plain popcorn, to the colouring bowls for coloured.
#include <array>
#include <vector>

#include "game/frame/PlayScene.h"

class PopconePutBowl : public PlayScene {
  public:
    PopconePutBowl();
    static engine::Scene* createScene() { return createSceneOf<PopconePutBowl>(); }
    static PopconePutBowl* create() { return engine::createAutoreleased<PopconePutBowl>(); }
    const char* getDescription() const override { return "PopconePutBowl"; }

    static constexpr int kCobs = 3;
    static constexpr int kPiecesPerCob = 45;

    // The scene has no tool steps.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // True when cob c has pieces and none of them is visible.
    bool ConeDone(int c) const;
    void coneBowlPosSet();
    void conPos();

    // What tests and the scene dump read.
    engine::Sprite* getPlate() const { return plate; }
    engine::Sprite* getBigBowl() const { return bigBowl; }
    engine::Sprite* getBowlFront() const { return bowlFront; }
    engine::Sprite* getScrapeProbe() const { return scrapeProbe; }
    engine::Sprite* cob(int c) const { return cobs[c]; }
    engine::Sprite* piece(int c, int k) const { return cobPieces[c][k]; }
    // Layer position of kernel point k of a cob lying on the bowl.
    engine::Vec2 cobPoint(int k) const { return cobPoints[k]; }
    engine::Vec2 bowlPlace(int i) const { return _ImgConePosBowl[i]; }
    int getCurrentCob() const { return currentCob; }
    bool isCobPlaced() const { return cobPlaced; }
    int getLandedCount() const { return landedCount; }
    // The layer rectangle a carried cob has to touch to be laid on the bowl.
    engine::Rect getCobPlaceZone() const;

  protected:
    void addSprites() override;
    void goNext() override;

  private:
    void pickUpCob();
    void carryCob();
    void scrape();
    void dropCob();
    void onBowlLanded();
    void onCobPlaced();
    void onKernelFallen(engine::Sprite* kernel);
    void onKernelSettled(engine::Sprite* kernel);
    void onCobReturned();
    void pointAtCurrentCob();
    engine::Vec2 screenPoint(float x, float y) const { return frame::screenPoint(factors, x, y); }
    // The scraping sound's rate limit: the plate runs a delay after each sound.
    bool isScrapeSoundLimited() const;
    // A cob being scraped keeps the switched opacity: it cannot be picked up again.
    bool isScraped(const engine::Sprite* cob) const;

    engine::Sprite* plate = nullptr;
    engine::Sprite* bigBowl = nullptr;
    engine::Sprite* bowlFront = nullptr;
    engine::Sprite* scrapeProbe = nullptr;
    std::array<engine::Sprite*, kCobs> cobs{};
    std::array<std::vector<engine::Sprite*>, kCobs> cobPieces;
    std::vector<engine::Vec2> cobPoints;
    std::vector<engine::Vec2> _ImgConePosBowl;
    int currentCob = 0;
    bool cobPlaced = false;
    engine::Vec2 cobHome;
    int landedCount = 0;
    int isDragging = 0;  // the item held (the scene's own drag)
};
