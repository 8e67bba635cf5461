#pragma once
// The plain-popcorn machine: the player opens the shutter, pours oil, salt and a bowl of
// kernels into the kettle, closes the shutter, switches the machine on, watches fifty
// kernels pop into the display and switches it off; Next leads to the box.
#include "game/scenes/cooking/MachineScene.h"

class PopcornMaker2 : public MachineScene {
  public:
    PopcornMaker2();
    static engine::Scene* createScene() { return createSceneOf<PopcornMaker2>(); }
    static PopcornMaker2* create() { return engine::createAutoreleased<PopcornMaker2>(); }
    const char* getDescription() const override { return "PopcornMaker2"; }

    engine::Sprite* getCornPile() const { return cornPile; }

  protected:
    std::string kernelPicture(int k) override;
    std::string popcornPicture(int k) override;
    void addBowl() override;
    void enterBowlStep(int step) override;
    void pourBowlStep() override;

  private:
    engine::Sprite* cornPile = nullptr;
};
