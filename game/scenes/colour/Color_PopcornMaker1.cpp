/*
 * Hands the pan scene's kernel step to the colour member and leaves the rest to the base scene.
 * addKernelBowl must run before a step is entered or poured, because it gives colour its form and
 * hooks.
 */
#include "game/scenes/colour/Color_PopcornMaker1.h"

using namespace engine;

Color_PopcornMaker1::Color_PopcornMaker1()
    : PopcornMaker1(panForm({408, 834}, 0.7f), colour::kLastColourStep) {}

std::string Color_PopcornMaker1::kernelPicture(int k) {
    return colour::randomKernelPicture(k);
}

void Color_PopcornMaker1::addKernelBowl() {
    // The pour's tail: the overlay off, then the pile reset.
    const colour::Form form =
        colour::formOf(colour::Maker::Pan, *this, {PopcornMaker1::Cue::OverlayOff, ColourCue::PileReset});
    colour::Hooks hooks;
    hooks.starBurst = [this] { panStarBurst(); };
    hooks.kernelFalls = [this](int k, float delay) { kernelFalls(k, delay); };
    // pourSeconds is copied into the hook because form is a local of this method.
    hooks.afterLastColour = [this, t = form.pourSeconds] { lidGoesOn(t); };
    colour.build(form, std::move(hooks));
    cornBowl = colour.getCornBowl();
    pourBowl = colour.getPourBowl();
    pourParticle = colour.getPourParticle();
    addTool(cornBowl, form.rest);
}

void Color_PopcornMaker1::enterKernelStep(int step) {
    colour.enter(step);
}

void Color_PopcornMaker1::pourKernels() {
    colour.pour();
}

std::string Color_PopcornMaker1::popPicture(int p) {
    return colour::recordPop(p, kernelSprites[p]);
}

void Color_PopcornMaker1::DelayTask(int n) {
    // Other cues must reach the base class, or its own timed steps would not happen.
    if (n == ColourCue::PileReset)
        colour.resetPile();
    else
        PopcornMaker1::DelayTask(n);
}
