#pragma once
// The popcorn machine, shared by its plain and coloured scenes: the machine with its
// shutter, the kettle with fifty kernels, the display that fills with fifty popcorn pieces,
// the oil and salt steps, the kettle's kernel-bowl steps (one bowl, or one per colour), the
// shutter closing, the power switch on (the popping) and off (the finish).
//
// Steps, with K kernel-bowl steps: 1 shutter open and oil, 2 salt, 3 to 2 + K the bowl,
// 3 + K shutter closed, 4 + K switch on, 5 + K switch off. A scene supplies the kernel and
// popcorn pictures, builds its bowl (addBowl) and says how the bowl comes in and pours.
#include <string>

#include "game/scenes/cooking/CookingScene.h"

namespace engine {
class ParticleSystem;
}

class MachineScene : public CookingScene {
  public:
    static constexpr int kKernels = 50;
    static constexpr int kSlots = 60;  // storage of the kernel and piece tables; 1 to 50 used

    // The script's cues (DelayTask's cases).
    enum Cue : int {
        BowlUnderOverlay = 1,  // the bowl goes below the mask overlay, which goes on
        KernelPour = 2,        // the kernels fall from the tipped bowl into the kettle
        ToolAboveMachine = 3,  // the tool on its way out, drawn above the machine
        ToolPouring = 4,       // the oil bottle or salt shaker below the machine's front, tilted
        ToolUpright = 5,       // ... and its resting picture again
        OverlayOff = 6,        // the overlay goes; the bowl above the machine again
        Popping = 7,           // fifty pieces fly into the display
    };
    // The steps (toolStep) before the kernel-bowl steps.
    enum Step : int { ShutterAndOilStep = 1, SaltStep = 2, FirstBowlStep = 3 };

    void DelayTask(int n) override;
    // Fills cornTargets (kettle spots of the kernels, in kettleBack's space) and
    // popcornTargets (rest points of the pieces, in machineFront's space).
    void conepanPosSet();

    // The steps of this machine.
    int bowlSteps() const { return kernelBowlSteps; }
    int shutterCloseStep() const { return FirstBowlStep + kernelBowlSteps; }
    int switchOnStep() const { return shutterCloseStep() + 1; }
    int switchOffStep() const { return shutterCloseStep() + 2; }
    bool isBowlStep(int step) const { return step >= FirstBowlStep && step < shutterCloseStep(); }

    // What tests and the scene dump read.
    engine::Sprite* getMachineBack() const { return machineBack; }
    engine::Sprite* getShutter() const { return shutter; }
    engine::Sprite* getKettleBack() const { return kettleBack; }
    engine::Sprite* getKettleMiddle() const { return kettleMiddle; }
    engine::Sprite* getKettleFront() const { return kettleFront; }
    engine::Sprite* getMachineFront() const { return machineFront; }
    engine::Sprite* getOilBottle() const { return oilBottle; }
    engine::Sprite* getOilStream() const { return oilStream; }
    engine::Sprite* getSaltShaker() const { return saltShaker; }
    engine::ParticleSystem* getSaltParticle() const { return saltParticle; }
    engine::Sprite* getCornBowl() const { return cornBowl; }
    engine::Sprite* getPourBowl() const { return pourBowl; }
    engine::ParticleSystem* getPourParticle() const { return pourParticle; }
    engine::Sprite* getPowerSwitch() const { return powerSwitch; }
    engine::Sprite* kernel(int k) const { return kernelSprites[k]; }
    engine::Sprite* piece(int k) const { return popcornSprites[k]; }
    engine::Vec2 cornTarget(int k) const { return cornTargets[k]; }
    engine::Vec2 popcornTarget(int k) const { return popcornTargets[k]; }
    // The shutter has had its first tap (it keeps the switched opacity, closed again or not).
    bool wasShutterOpened() const;
    // Where the shutter stands closed (the centre of machineBack's content).
    engine::Vec2 shutterClosedAt() const;

  protected:
    // Values in which the plain and coloured machines differ.
    struct MachineForm {
        int kernelBowlSteps = 1;
        int bowlZAfterPour = 15;    // cornBowl's z once the overlay is off (Cue::OverlayOff)
        int bowlZOnItsWayOut = 16;  // cornBowl's z as it turns back at step 3 (Cue::ToolAboveMachine)
    };
    explicit MachineScene(const MachineForm& machine);

    // --- Hooks of a machine scene ---
    // Picture of kernel k and of popcorn piece k, drawn once each while the props are built
    // (all kernels first, then all pieces).
    virtual std::string kernelPicture(int k) = 0;
    virtual std::string popcornPicture(int k) = 0;
    // Builds cornBowl (registered as a tool with its rest point), its contents, pourBowl and
    // pourParticle, between the salt shaker and the power switch.
    virtual void addBowl() = 0;
    // The entry of a kernel-bowl step (the bowl comes in, then HandIndication).
    virtual void enterBowlStep(int step) = 0;
    // The kernel pour of the bowl now tipped over the kettle (Cue::KernelPour).
    virtual void pourBowlStep() = 0;
    // Called for each piece k as the popping starts, before its jump is set off.
    virtual void beforePop(int k) {}

    // --- For the scenes ---
    // The machine star burst: stars and a praise voice at machineFront's centre.
    void machineStarBurst();
    // Kernel k falls into the kettle after `delay`: to its mouth, then to its spot (0.2 s each).
    void kernelFalls(int k, float delay);
    static constexpr float kKernelFallStep = 0.2f;  // between two kernels of one pour

    // The kernel bowl: where it waits to be picked up, where it is parked off screen, where it
    // pours from.
    engine::Vec2 bowlRestPoint() const;
    engine::Vec2 bowlStartPoint() const;
    engine::Vec2 bowlDropPoint() const { return designPoint(489, 935); }

    engine::Sprite* cornBowl = nullptr;
    engine::Sprite* pourBowl = nullptr;
    engine::ParticleSystem* pourParticle = nullptr;
    engine::Sprite* kernelSprites[kSlots] = {};
    engine::Sprite* popcornSprites[kSlots] = {};
    engine::Vec2 cornTargets[kSlots];
    engine::Vec2 popcornTargets[kSlots];

  private:
    void addSprites() final;
    void enterStep(int step) final;
    void showHint(int step) final;
    void onControlTap(engine::Sprite* control, bool first) final;
    void onToolPicked(engine::Sprite* tool) final;
    bool dropHint(int step, engine::Vec2& point) const final;
    void onToolDropped(engine::Sprite* tool) final;
    void onToolReturned(engine::Sprite* tool) final;
    void goNext() final;

    void showToolPicture(int n);
    void tapShutter(bool first);
    void tapPowerSwitch(bool first);
    void pourOil();
    void shakeSalt();
    void tipBowl();
    void startPopping();

    const MachineForm machine;
    const int kernelBowlSteps;

    engine::Sprite* machineBack = nullptr;
    engine::Sprite* shutter = nullptr;
    engine::Sprite* kettleBack = nullptr;
    engine::Sprite* kettleMiddle = nullptr;
    engine::Sprite* kettleFront = nullptr;
    engine::Sprite* machineFront = nullptr;
    engine::Sprite* oilBottle = nullptr;
    engine::Sprite* oilStream = nullptr;
    engine::Sprite* saltShaker = nullptr;
    engine::ParticleSystem* saltParticle = nullptr;
    engine::Sprite* powerSwitch = nullptr;
};
