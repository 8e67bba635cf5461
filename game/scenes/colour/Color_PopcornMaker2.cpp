#include "game/scenes/colour/Color_PopcornMaker2.h"

using namespace engine;

namespace {
constexpr int kPileResetCase = 8;
}

Color_PopcornMaker2::Color_PopcornMaker2()
    : MachineScene(
          MachineForm{.kernelBowlSteps = colour::kColours, .bowlZAfterPour = 17, .bowlZOnItsWayOut = 17}) {}

std::string Color_PopcornMaker2::kernelPicture(int k) {
    return colour::randomKernelPicture(k);
}

std::string Color_PopcornMaker2::popcornPicture(int k) {
    return colour::recordBuiltPopcorn(k);
}

void Color_PopcornMaker2::addBowl() {
    colour::Form form;
    form.start = bowlStartPoint();
    form.bowlScale = form.pourBowlScale = 0.7f * minScale;
    form.bowlZ = 15;
    form.rest = bowlRestPoint();
    form.pilePoint = form.pileReset = {188, 110};
    form.dropPoint = bowlDropPoint();
    form.pourBowlZ = 13;
    form.pourSeconds = 2.2f;
    form.tailCases = {6, 3, kPileResetCase};
    form.entryEveryColour = true;
    form.kernelStep = kKernelFallStep;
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
    popcornSprites[k]->setLocalZOrder(-colour::recordMachineStack(k));
}

void Color_PopcornMaker2::DelayTask(int n) {
    if (n == kPileResetCase)
        colour.resetPile();
    else
        MachineScene::DelayTask(n);
}
