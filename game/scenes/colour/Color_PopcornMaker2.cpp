#include "game/scenes/colour/Color_PopcornMaker2.h"

using namespace engine;

Color_PopcornMaker2::Color_PopcornMaker2()
    : MachineScene(
          MachineForm{.kernelBowlSteps = colour::kColours, .bowlZAfterPour = 17, .bowlZOnItsWayOut = 17}) {}

std::string Color_PopcornMaker2::kernelPicture(int k) {
    return colour::randomKernelPicture(k);
}

// Each call also appends a name to GenerateSprite, so a second call for the same piece would shift
// the names after it.
std::string Color_PopcornMaker2::popcornPicture(int k) {
    return colour::recordBuiltPopcorn(k);
}

void Color_PopcornMaker2::addBowl() {
    // The pour's tail: the overlay off, the bowl's z on its way out, then the pile reset.
    const colour::Form form = colour::formOf(colour::Maker::Machine, *this,
                                             {Cue::OverlayOff, Cue::ToolAboveMachine, ColourCue::PileReset});
    colour::Hooks hooks;
    hooks.starBurst = [this] { machineStarBurst(); };
    hooks.kernelFalls = [this](int k, float delay) { kernelFalls(k, delay); };
    colour.build(form, std::move(hooks));
    cornBowl = colour.getCornBowl();
    pourBowl = colour.getPourBowl();
    pourParticle = colour.getPourParticle();
    addTool(cornBowl, form.rest);
}

void Color_PopcornMaker2::enterBowlStep(int step) {
    colour.enter(step);
}

void Color_PopcornMaker2::pourBowlStep() {
    colour.pour();
}

// Piece k stacks behind the display's picture at a random depth, which the box scene reads
// back from slot 51 − k.
void Color_PopcornMaker2::beforePop(int k) {
    // A drawn depth of 17 becomes local z −17, while the recorded slot keeps 17.
    popcornSprites[k]->setLocalZOrder(-colour::recordMachineStack(k));
}

void Color_PopcornMaker2::DelayTask(int n) {
    if (n == ColourCue::PileReset)
        colour.resetPile();
    else
        MachineScene::DelayTask(n);
}
