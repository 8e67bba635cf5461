/*
 * Builds the bowl of plain kernels for a MachineScene and scripts its pour. addBowl makes two
 * bowls: cornBowl, registered as a tool, and a hidden pourBowl, already tilted, that carries the
 * particle stream. pourBowlStep then starts parallel actions on both, timed from kPourSeconds, and
 * the last action on cornBowl calls ToolEntry to end the step.
 */
#include "game/scenes/cooking/PopcornMaker2.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using play::CookingSound;

namespace {
constexpr float kPourSeconds = 10.2f;
}

PopcornMaker2::PopcornMaker2() : MachineScene(MachineForm{1, 15, 16}) {}

std::string PopcornMaker2::kernelPicture(int) {
    return "scene1_corn_bow" + std::to_string(random::rand() % 5 + 1) + ".png";
}

std::string PopcornMaker2::popcornPicture(int) {
    return "normal_popcorn_" + std::to_string(random::rand() % 5 + 1) + ".png";
}

void PopcornMaker2::addBowl() {
    cornBowl = addProp(this, "scene1_bowl1_back.png", bowlStartPoint(), 0.7f * minScale, 15);
    cornPile = addProp(cornBowl, "corn_pile.png", {188, 120}, 1.2f, 0);
    cornPile->setAnchorPoint({0.5f, 0.1f});
    addTool(cornBowl, bowlRestPoint());

    pourBowl = addProp(this, "scene1_bowl1_front.png", bowlDropPoint(), 0.7f * minScale, 13);
    pourBowl->setRotation(-60);
    pourBowl->setVisible(false);
    pourParticle = ParticleSystem::create("pourCorn.plist");
    if (pourParticle) {
        pourParticle->setPosition(50, 205);
        // The 60 degrees cancel the -60 of the parent pourBowl, so the stream keeps its own
        // direction on screen.
        pourParticle->setRotation(60);
        pourBowl->addChild(pourParticle, -1);
        pourParticle->setVisible(false);
    }
}

void PopcornMaker2::enterBowlStep(int) {
    // The hand waits until the bowl arrives at 0.7 s; the voice already starts at 0.5 s.
    cornBowl->runAction(
        Sequence::create(MoveTo::create(0.7, bowlRestPoint()), call([this] { HandIndication(); })));
    runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddKernelsVoice); })});
}

// The whole bowl slides out over 10.2 s while the fifty kernels fall in; then the bowl stands
// up, shows its stars and leaves, and the shutter step follows.
void PopcornMaker2::pourBowlStep() {
    const float t = kPourSeconds;
    if (pourParticle) {
        pourParticle->setVisible(true);
        pourParticle->runAction(Sequence::create(DelayTime::create(t), Hide::create(),
                                                 call([this] { DelaySound(CookingSound::StopAll); })));
    }
    DelaySound(CookingSound::KernelPour);
    // The pile is a child of cornBowl, so it slides from x 188 to -150 in the bowl's own space.
    cornPile->runAction(MoveTo::create(t, {-150, cornPile->getPositionY()}));
    cornPile->runAction(Sequence::create(DelayTime::create(t), Hide::create()));
    pourBowl->runAction(Sequence::create(DelayTime::create(t), Hide::create()));
    // The overlay must be gone before the bowl turns and travels. After the 10.2 s pour come 0.3 +
    // 0.5 + 0.3 + 0.5 s of moves, so ToolEntry is called at 11.8 s.
    cornBowl->runAction(Sequence::create(
        {DelayTime::create(t), call([this] { DelayTask(Cue::OverlayOff); }),
         call([this] { DelayTask(Cue::ToolAboveMachine); }), RotateTo::create(0.3, 0),
         call([this] { machineStarBurst(); }), MoveTo::create(0.5, bowlRestPoint()), DelayTime::create(0.3),
         MoveTo::create(0.5, bowlStartPoint()), call([this] { ToolEntry(); })}));
    float d = 0;
    for (int k = 1; k <= kKernels; ++k) {
        kernelFalls(k, d);
        d += kKernelFallStep;
    }
}
