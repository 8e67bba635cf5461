#pragma once
// The coloured popper bowl: the plain popper scene with its kernel step replaced by the five
// colour steps (toolStep 3 to 7: green, pink, purple, red, yellow), the power switch on at
// step 8 and off at step 9. The lid drops on after the fifth colour only, so the switch is
// dead between colours; the bowl's front (`popperFront`, local z 51) stays over every piece
// (z 1 to 49); each pop is recorded for the box scene; switching off adds a star burst with
// a praise voice on the bowl while the lid flies away.
#include "game/scenes/colour/ColourSteps.h"
#include "game/scenes/cooking/PopcornMaker3.h"

class Color_PopcornMaker3 : public PopcornMaker3 {
  public:
    Color_PopcornMaker3();
    static engine::Scene* createScene() { return createSceneOf<Color_PopcornMaker3>(); }
    static Color_PopcornMaker3* create() { return engine::createAutoreleased<Color_PopcornMaker3>(); }
    const char* getDescription() const override { return "Color_PopcornMaker3"; }

    // The cues the coloured popper bowl adds to the popper bowl's.
    enum ColourCue : int {
        PileReset = 11,  // the poured pile back at its reset point in the bowl
    };

    void DelayTask(int n) override;

    const colour::ColourSteps& getColourSteps() const { return colour; }

  protected:
    std::string kernelPicture(int k) override;
    int popperFrontZ() const override { return 51; }
    void addKernelBowl() override;
    void enterKernelStep(int step) override;
    void pourKernels() override;
    std::string popPicture(int p) override;
    void onSwitchedOff() override;

  private:
    colour::ColourSteps colour{*this};
};
