/*
 * Runs the popper scene with its kernel step handled by the colour member, which addKernelBowl
 * sets up before a step is entered or poured. Pops are recorded through colour::recordPop.
 */
#include "game/scenes/colour/Color_PopcornMaker3.h"

#include "engine/core/Actions.h"

using namespace engine;

namespace {

// Seconds given to lidDropsOn after the last colour; this is a fixed value, not one read from the
// form.
constexpr float kPourSeconds = 1.3f;

}  // namespace

Color_PopcornMaker3::Color_PopcornMaker3() : PopcornMaker3(popperForm(false), colour::kLastColourStep) {}

std::string Color_PopcornMaker3::kernelPicture(int k) {
    return colour::randomKernelPicture(k);
}

void Color_PopcornMaker3::addKernelBowl() {
    // The pour's tail: the overlay off, then the pile reset.
    const colour::Form form =
        colour::formOf(colour::Maker::Popper, *this, {PopcornMaker3::Cue::OverlayOff, ColourCue::PileReset});
    colour::Hooks hooks;
    hooks.starBurst = [this] { popperBurst(); };
    hooks.kernelFalls = [this](int k, float delay) { kernelFalls(k, delay); };
    hooks.afterLastColour = [this] { lidDropsOn(kPourSeconds); };
    colour.build(form, std::move(hooks));
    // These are read after build, which receives the form and hooks they depend on.
    cornBowl = colour.getCornBowl();
    pourBowl = colour.getPourBowl();
    pourParticle = colour.getPourParticle();
}

void Color_PopcornMaker3::enterKernelStep(int step) {
    colour.enter(step);
}

void Color_PopcornMaker3::pourKernels() {
    colour.pour();
}

std::string Color_PopcornMaker3::popPicture(int p) {
    return colour::recordPop(p, kernelSprites[p]);
}

void Color_PopcornMaker3::onSwitchedOff() {
    runOnLayer({DelayTime::create(0.2), call([this] { popperBurst(); })});
}

void Color_PopcornMaker3::DelayTask(int n) {
    // The pile reset is taken here; other cues go on to the base class, which needs them for its
    // own steps.
    if (n == ColourCue::PileReset)
        colour.resetPile();
    else
        PopcornMaker3::DelayTask(n);
}
