#pragma once
// The plain-popcorn pan on a gas stove: the pan jumps onto the stove; the player turns the
// knob on, pours oil, shakes salt and tips in a bowl of kernels; the lid goes on, fifty
// kernels pop; the knob goes off, the lid flies away, the stove leaves and the pan comes to
// the middle; Next leads to the box.
#include "game/scenes/cooking/PlayScene.h"

namespace engine {
class ParticleSystem;
}

class PopcornMaker1 : public PlayScene {
  public:
    PopcornMaker1();
    static engine::Scene* createScene() { return createSceneOf<PopcornMaker1>(); }
    static PopcornMaker1* create() { return engine::createAutoreleased<PopcornMaker1>(); }
    const char* getDescription() const override { return "PopcornMaker1"; }

    void DelayTask(int n) override;
    void conepanPosSet();

    static constexpr int kKernels = 50;

    // What tests and the scene dump read.
    engine::Sprite* getStove() const { return stove; }
    engine::Sprite* getStoveKnob() const { return stoveKnob; }
    engine::Sprite* getStoveFlame() const { return stoveFlame; }
    engine::Sprite* getPanBack() const { return panBack; }
    engine::Sprite* getPanFront() const { return panFront; }
    engine::Sprite* getPanLid() const { return panLid; }
    engine::Sprite* getOilBottle() const { return oilBottle; }
    engine::Sprite* getOilStream() const { return oilStream; }
    engine::Sprite* getOilInPan() const { return oilInPan; }
    engine::Sprite* getSaltShaker() const { return saltShaker; }
    engine::Sprite* getSaltInPan() const { return saltInPan; }
    engine::Sprite* getCornBowl() const { return cornBowl; }
    engine::Sprite* getCornPile() const { return cornPile; }
    engine::Sprite* getPourBowl() const { return pourBowl; }
    engine::Sprite* kernel(int k) const { return kernelSprites[k]; }
    engine::Vec2 cornTarget(int k) const { return cornTargets[k]; }
    engine::Vec2 kernelEntry(int e) const { return kernelEntries[e]; }
    int getPopCount() const { return popCount; }

  protected:
    void addSprites() override;
    void enterStep(int step) override;
    void showHint(int step) override;
    void onControlTap(engine::Sprite* control, bool first) override;
    void onToolPicked(engine::Sprite* tool) override;
    bool dropHint(int step, engine::Vec2& point) const override;
    void onToolDropped(engine::Sprite* tool) override;
    void onToolReturned(engine::Sprite* tool) override;
    void goNext() override;

  private:
    void pour();
    void startPopping();
    void pop();
    void panStarBurst();
    void oilStrokes(uint8_t oilOpacity, int then);

    engine::Sprite* stove = nullptr;
    engine::Sprite* stoveFlame = nullptr;
    engine::Sprite* stoveTop = nullptr;
    engine::Sprite* stoveKnob = nullptr;
    engine::Sprite* panBack = nullptr;
    engine::Sprite* oilInPan = nullptr;
    engine::Sprite* saltInPan = nullptr;
    engine::Sprite* kernelSprites[kKernels + 1] = {};
    engine::Sprite* panFront = nullptr;
    engine::Sprite* panLid = nullptr;
    engine::Sprite* oilBottle = nullptr;
    engine::Sprite* oilStream = nullptr;
    engine::Sprite* saltShaker = nullptr;
    engine::ParticleSystem* saltParticle = nullptr;
    engine::Sprite* cornBowl = nullptr;
    engine::Sprite* cornPile = nullptr;
    engine::Sprite* pourBowl = nullptr;
    engine::ParticleSystem* pourParticle = nullptr;

    engine::Vec2 pourPath[6];
    engine::Vec2 kernelEntries[6];
    engine::Vec2 cornTargets[kKernels + 1];
    int popCount = 0;
    int popTarget = kKernels;
};
