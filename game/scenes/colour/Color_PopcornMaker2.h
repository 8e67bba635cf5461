#pragma once
// The coloured popcorn machine: the machine scene with its kernel step replaced by the five
// colour steps (toolStep 3 to 7: green, pink, purple, red, yellow), then the shutter closing
// (8), the switch on (9: the coloured popping) and off (10). The fifty popcorn names go to
// GenerateSprite as the scene is built; the popping writes their stacking order.
#include "game/scenes/colour/ColourSteps.h"
#include "game/scenes/cooking/MachineScene.h"

class Color_PopcornMaker2 : public MachineScene {
  public:
    Color_PopcornMaker2();
    static engine::Scene* createScene() { return createSceneOf<Color_PopcornMaker2>(); }
    static Color_PopcornMaker2* create() { return engine::createAutoreleased<Color_PopcornMaker2>(); }
    const char* getDescription() const override { return "Color_PopcornMaker2"; }

    // The cues the coloured machine adds to the machine's.
    enum ColourCue : int {
        PileReset = 8,  // the poured pile back at its reset point in the bowl
    };

    void DelayTask(int n) override;

    const colour::ColourSteps& getColourSteps() const { return colour; }

  protected:
    std::string kernelPicture(int k) override;
    std::string popcornPicture(int k) override;
    void addBowl() override;
    void enterBowlStep(int step) override;
    void pourBowlStep() override;
    void beforePop(int k) override;

  private:
    colour::ColourSteps colour{*this};
};
