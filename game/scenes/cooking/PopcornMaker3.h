#pragma once
// The electric popper bowl: oil and salt poured into the bowl, the bowl of kernels tipped in,
// the lid dropped on, the power switch tapped on (a 17-frame heating glow and fifty pops),
// tapped off again (the glow stops on its frame, the lid flies away), then Next.
//
// The coloured popper scene derives from this one and replaces the kernel step, the kernel
// pictures and the pop (the hooks under "The kernel step").
#include <array>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "game/scenes/cooking/CookingScene.h"

class PopcornMaker3 : public CookingScene {
  public:
    static engine::Scene* createScene();
    static PopcornMaker3* create();

    PopcornMaker3();
    const char* getDescription() const override { return "PopcornMaker3"; }

    // The script's cues (DelayTask's cases).
    enum Cue : int {
        OilFirstPass = 1,      // the bottle passes over the bowl; the oil fades in to half
        OilSecondPass = 2,     // a second pass; the oil fades in fully
        OilBottleLeaves = 3,   // the bottle stands up, stars, and leaves; the next step
        ToolTilted = 4,        // the oil bottle or salt shaker shows its pouring picture
        ToolUpright = 5,       // ... and its resting picture again
        KernelPour = 6,        // the kernels slide out of the tipped bowl into the popper
        BowlUnderOverlay = 7,  // the bowl goes below the mask overlay, which goes on
        PoppingStart = 8,      // the switch is on: the fifty kernels hop in turn
        OverlayOff = 9,        // the overlay goes; the bowl above the popper again
        OnePop = 10,           // a kernel pops and lands on its place
    };

    void DelayTask(int n) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // What tests and the scene dump read.
    int getPopCount() const { return popCount; }
    int getPopTarget() const { return popTarget; }
    engine::Vec2 getTempPoint() const { return tempPoint; }
    engine::Sprite* getPopperBowl() const { return popperBowl; }
    engine::Sprite* getPopperFront() const { return popperFront; }
    engine::Sprite* getPowerSwitch() const { return powerSwitch; }
    engine::Sprite* getHeatingGlow() const { return heatingGlow; }
    engine::Sprite* getPopperLid() const { return popperLid; }
    engine::Sprite* getOilBottle() const { return oilBottle; }
    engine::Sprite* getSaltShaker() const { return saltShaker; }
    engine::Sprite* getCornBowl() const { return cornBowl; }
    engine::Sprite* getPourBowl() const { return pourBowl; }
    engine::Sprite* getOilInBowl() const { return oilInBowl; }
    engine::Sprite* getSaltInBowl() const { return saltInBowl; }
    engine::Sprite* getKernel(int k) const { return kernelSprites[k]; }
    engine::Vec2 getCornTarget(int k) const { return cornTargets[k]; }
    engine::Vec2 getPourPoint(int i) const { return pourPath[i]; }
    // The step whose tap switches the bowl on (the one after the last kernel step).
    int switchOnStep() const { return lastKernelStep + 1; }

    static constexpr int kKernels = 50;

  protected:
    // `lastKernelStep`: the last step that pours kernels (3 here; the coloured scene pours
    // five colours in steps 3 to 7).
    PopcornMaker3(const play::FrameForm& form, int lastKernelStep);
    // The popper's frame: the tap hint over the switch at (400, 265), in screen space (scaled
    // (scaleX, scaleY)) or as a design point (scaled minScale); the mask at P(518, 722), × 0.8.
    static play::FrameForm popperForm(bool tapHintInScreenSpace);

    // --- The kernel step, replaced by the coloured scene ---
    // Picture of kernel k (1 to 50), drawn when the scene is built.
    virtual std::string kernelPicture(int k);
    // Builds cornBowl (with what it holds), pourBowl and pourParticle.
    virtual void addKernelBowl();
    // The entry of a kernel step (3 .. lastKernelStep).
    virtual void enterKernelStep(int step);
    // The pour (Cue::KernelPour).
    virtual void pourKernels();
    // Picture of the p-th popped piece; the coloured scene also records it for the box.
    virtual std::string popPicture(int p);
    // The second switch tap, after the heating glow has stopped and before the lid leaves.
    virtual void onSwitchedOff() {}
    // Local z of popperFront inside popperBowl.
    virtual int popperFrontZ() const { return 0; }

    // The star burst with a praise voice at the centre of popperFront.
    void popperBurst();
    // The lid drops on after `delay`, then the next step.
    void lidDropsOn(float delay);
    // Kernel k falls in after `delay`: its entry point, then a jump to its place with a spin.
    void kernelFalls(int k, float delay);

    // Hooks of the play scene.
    void addSprites() override;
    void enterStep(int step) override;
    void showHint(int step) override;
    void onControlTap(engine::Sprite* control, bool first) override;
    void onToolPicked(engine::Sprite* tool) override;
    bool dropHint(int step, engine::Vec2& point) const override;
    void onToolDropped(engine::Sprite* tool) override;
    void onToolReturned(engine::Sprite* tool) override;
    void goNext() override;

    void conePosSet();

    const int lastKernelStep;
    int popCount = 0;
    int popTarget = kKernels;
    engine::Vec2 tempPoint;
    std::array<engine::Vec2, 7> pourPath{};
    std::array<engine::Vec2, 60> cornTargets{};
    std::array<engine::Vec2, 7> kernelEntries{};
    engine::Sprite* popperBowl = nullptr;
    engine::Sprite* popperFront = nullptr;
    engine::Sprite* powerSwitch = nullptr;
    engine::Sprite* heatingGlow = nullptr;
    engine::Sprite* popperCap = nullptr;
    engine::Sprite* oilBottle = nullptr;
    engine::Sprite* saltShaker = nullptr;
    engine::Sprite* oilStream = nullptr;
    engine::Sprite* oilInBowl = nullptr;
    engine::Sprite* saltInBowl = nullptr;
    engine::Sprite* cornPile = nullptr;
    std::array<engine::Sprite*, 60> kernelSprites{};
    engine::Sprite* popperLid = nullptr;
    engine::Sprite* cornBowl = nullptr;
    engine::Sprite* pourBowl = nullptr;
    engine::ParticleSystem* saltParticle = nullptr;
    engine::ParticleSystem* pourParticle = nullptr;
};
