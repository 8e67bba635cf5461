#include "game/scenes/colour/Color_PopcornMaker1.h"

using namespace engine;

namespace {

play::FrameForm colourPanForm() {
    play::FrameForm form;
    form.tapHintAt = {270, 290};
    form.maskAt = {408, 834};
    form.maskScale = 0.7f;
    return form;
}

constexpr float kPourSeconds = 1.3f;
constexpr int kPileResetCase = 12;

}  // namespace

Color_PopcornMaker1::Color_PopcornMaker1() : PopcornMaker1(colourPanForm(), colour::kLastColourStep) {}

std::string Color_PopcornMaker1::kernelPicture(int k) {
    return colour::randomKernelPicture(k);
}

void Color_PopcornMaker1::addKernelBowl() {
    colour::Form form;
    form.start = designPoint(1200, 436);
    form.bowlScale = form.pourBowlScale = 0.7f * minScale;
    form.bowlZ = 11;
    form.rest = designPoint(592, 436);
    form.pilePoint = {188, 115};
    form.pileReset = {188, 100};
    form.dropPoint = designPoint(439, 817);
    form.pourBowlZ = 14;
    form.pourSeconds = kPourSeconds;
    form.pileGrows = true;
    form.tailCases = {9, kPileResetCase};
    form.kernelStep = 0.1f;
    colour::Hooks hooks;
    hooks.starBurst = [this] { panStarBurst(); };
    hooks.kernelFalls = [this](int k, float delay) { kernelFalls(k, delay); };
    hooks.afterLastColour = [this] { lidGoesOn(kPourSeconds); };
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
    if (n == kPileResetCase)
        colour.resetPile();
    else
        PopcornMaker1::DelayTask(n);
}
