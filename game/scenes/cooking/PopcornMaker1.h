#pragma once
// The plain-popcorn pan on a gas stove: the pan jumps onto the stove; the player turns the
// knob on, pours oil, shakes salt and tips in a bowl of kernels; the lid goes on, fifty
// kernels pop; the knob goes off, the lid flies away, the stove leaves and the pan comes to
// the middle; Next leads to the box.
//
// The coloured pan derives from this scene and replaces the kernel step, the kernel
// pictures and the pop (the hooks under "The kernel step").
#include <string>

#include "game/scenes/cooking/CookingScene.h"

namespace engine {
class ParticleSystem;
}

class PopcornMaker1 : public CookingScene {
  public:
    PopcornMaker1();
    static engine::Scene* createScene() { return createSceneOf<PopcornMaker1>(); }
    static PopcornMaker1* create() { return engine::createAutoreleased<PopcornMaker1>(); }
    const char* getDescription() const override { return "PopcornMaker1"; }

    // The script's cues (DelayTask's cases).
    enum Cue : int {
        OilFirstPass = 1,       // the bottle passes over the pan; the oil fades in to half
        OilSecondPass = 2,      // a second pass; the oil fades in fully
        OilBottleLeaves = 3,    // the bottle stands up, stars, and leaves; the next step
        ToolTilted = 4,         // the oil bottle or salt shaker shows its pouring picture
        ToolUpright = 5,        // ... and its resting picture again
        KernelPour = 6,         // the kernels slide out of the tipped bowl into the pan
        OverlayOn = 7,          // the mask overlay's snapshot, with the hole at the bowl's mouth
        BowlBehindOverlay = 8,  // the bowl goes below the overlay
        OverlayOff = 9,         // the overlay goes; the bowl back above the pan
        PoppingStart = 10,      // the lid is on: the fifty kernels hop in turn
        OnePop = 11,            // a kernel pops and lands on its place
    };
    // The steps (toolStep); the kernel steps follow the salt.
    enum Step : int { PanAndOilStep = 1, SaltStep = 2, FirstKernelStep = 3 };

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
    // The knob has had its first tap (it keeps the switched opacity, off again or not).
    bool wasKnobSwitchedOn() const;
    // The step whose tap switches the stove off (the one after the last kernel step).
    int knobOffStep() const { return lastKernelStep + 1; }

  protected:
    // `lastKernelStep`: the last step that pours kernels (3 here; the coloured pan pours
    // five colours in steps 3 to 7).
    PopcornMaker1(const play::FrameForm& form, int lastKernelStep);
    // The pan's frame: the tap hint at P(270, 290), the mask at P(maskAt), maskScale·minScale.
    static play::FrameForm panForm(engine::Vec2 maskAt, float maskScale);

    // --- The kernel step, replaced by the coloured pan ---
    // Picture of kernel k (1 to 50), drawn when the scene is built.
    virtual std::string kernelPicture(int k);
    // Local z of panFront inside panBack.
    virtual int panFrontZ() const { return 0; }
    // Builds cornBowl (with what it holds, registered as a tool), pourBowl and pourParticle.
    virtual void addKernelBowl();
    // The entry of a kernel step (3 .. lastKernelStep).
    virtual void enterKernelStep(int step);
    // The pour (DelayTask(6)).
    virtual void pourKernels();
    // Picture of the p-th popped piece; the coloured pan also records it for the box.
    virtual std::string popPicture(int p);

    // The star burst with a praise voice on panBack.
    void panStarBurst();
    // Kernel k falls in after `delay`: an entry point, then a jump to its place with a spin.
    void kernelFalls(int k, float delay);
    // The lid slides onto the pan after `delay`; the popping starts 2 s after it is on.
    void lidGoesOn(float delay);

    void addSprites() override;
    void enterStep(int step) override;
    void showHint(int step) override;
    void onControlTap(engine::Sprite* control, bool first) override;
    void onToolPicked(engine::Sprite* tool) override;
    bool dropHint(int step, engine::Vec2& point) const override;
    void onToolDropped(engine::Sprite* tool) override;
    void onToolReturned(engine::Sprite* tool) override;
    void goNext() override;

    void startPopping();
    void pop();
    void oilStrokes(uint8_t oilOpacity, int then);

    const int lastKernelStep;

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
