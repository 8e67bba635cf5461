#pragma once
// The coloured pan on a gas stove: the plain pan scene with its kernel step replaced by the
// five colour steps (toolStep 3 to 7: green, pink, purple, red, yellow), the stove knob off
// at step 8. The lid waits above the pan until the fifth colour is in; the pan's rim
// (`panFront`, local z 52) stays over every piece; each pop is recorded for the box scene.
#include "game/scenes/colour/ColourSteps.h"
#include "game/scenes/cooking/PopcornMaker1.h"

class Color_PopcornMaker1 : public PopcornMaker1 {
  public:
    Color_PopcornMaker1();
    static engine::Scene* createScene() { return createSceneOf<Color_PopcornMaker1>(); }
    static Color_PopcornMaker1* create() { return engine::createAutoreleased<Color_PopcornMaker1>(); }
    const char* getDescription() const override { return "Color_PopcornMaker1"; }

    // The cues the coloured pan adds to the pan's.
    enum ColourCue : int {
        PileReset = 12,  // the poured pile back at its reset point in the bowl
    };

    void DelayTask(int n) override;

    const colour::ColourSteps& getColourSteps() const { return colour; }

  protected:
    std::string kernelPicture(int k) override;
    int panFrontZ() const override { return 52; }
    void addKernelBowl() override;
    void enterKernelStep(int step) override;
    void pourKernels() override;
    std::string popPicture(int p) override;

  private:
    colour::ColourSteps colour{*this};
};
