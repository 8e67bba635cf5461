/*
 * Plays the popcorn machine scene: oil, salt, one or more kernel bowls, the shutter closed, then
 * the power switch on and off. `addSprites` builds the props and registers the tools and controls;
 * after that the step hooks (`enterStep`, `showHint`, `onControlTap`, `onToolDropped`) start timed
 * sequences for the current step. Those sequences call back into `DelayTask` with cues and mostly
 * end in `ToolEntry`, which leads to the next step. Several cues choose their sprite by
 * `toolStep`, so a sequence must send them before its `ToolEntry`.
 */
#include "game/scenes/cooking/MachineScene.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/MakerGeometry.h"

using namespace engine;
using play::CookingSound;

namespace {

// Kettle spots of the kernels (kettleBack's space) and rest points of the popcorn pieces
// (machineFront's space), 1 to 50.
// clang-format off
constexpr Vec2 kCornTargets[MachineScene::kKernels + 1] = {
    {0, 0},
    {243.68f, 249.08f}, {223.72f, 244.08f}, {187.77f, 240.09f}, {218.72f, 246.08f}, {238.69f, 254.07f},
    {225.71f, 253.07f}, {188.77f, 253.07f}, {250.67f, 249.08f}, {245.68f, 254.07f}, {199.75f, 255.07f},
    {225.71f, 257.06f}, {230.70f, 258.06f}, {170.80f, 260.06f}, {281.62f, 267.05f}, {244.68f, 254.07f},
    {218.72f, 261.06f}, {194.76f, 252.07f}, {220.72f, 231.11f}, {173.80f, 256.06f}, {219.72f, 264.05f},
    {240.69f, 254.07f}, {186.78f, 263.05f}, {239.69f, 248.08f}, {176.79f, 254.07f}, {248.67f, 273.04f},
    {195.76f, 253.07f}, {249.67f, 242.09f}, {182.78f, 253.07f}, {168.81f, 267.05f}, {194.76f, 266.05f},
    {205.74f, 264.05f}, {234.70f, 290.01f}, {197.76f, 279.03f}, {270.64f, 280.02f}, {164.81f, 284.02f},
    {279.62f, 279.03f}, {216.73f, 274.03f}, {214.73f, 283.02f}, {198.76f, 274.03f}, {243.68f, 277.03f},
    {176.79f, 267.05f}, {247.68f, 269.04f}, {213.73f, 272.04f}, {252.67f, 296.00f}, {156.83f, 278.03f},
    {230.70f, 275.03f}, {209.74f, 294.00f}, {239.69f, 267.05f}, {209.74f, 258.06f}, {213.73f, 268.04f},
};
// Entry 0 is a filler in both tables, so that piece k can use index k from 1 to 50.
constexpr Vec2 kPopcornTargets[MachineScene::kKernels + 1] = {
    {0, 0},
    {371.47f, 154.23f}, {243.68f, 136.26f}, {146.84f, 137.26f}, {104.91f, 151.24f}, {162.82f, 148.24f},
    {297.59f, 141.25f}, {83.95f, 148.24f}, {208.74f, 168.21f}, {271.64f, 140.25f}, {340.52f, 156.23f},
    {373.47f, 128.27f}, {299.59f, 111.30f}, {152.83f, 127.28f}, {129.87f, 121.29f}, {91.93f, 131.27f},
    {93.93f, 180.19f}, {139.85f, 180.19f}, {173.80f, 167.21f}, {243.68f, 166.21f}, {287.61f, 173.20f},
    {328.54f, 185.18f}, {366.48f, 181.19f}, {169.80f, 179.19f}, {250.67f, 178.19f}, {193.76f, 162.22f},
    {275.63f, 160.22f}, {129.87f, 190.17f}, {204.75f, 188.18f}, {284.62f, 182.19f}, {315.56f, 188.18f},
    {135.86f, 161.22f}, {234.70f, 138.26f}, {91.93f, 145.25f}, {326.55f, 135.26f}, {210.74f, 186.18f},
    {338.53f, 179.19f}, {104.91f, 189.17f}, {166.81f, 196.16f}, {223.72f, 174.20f}, {295.60f, 160.22f},
    {78.95f, 152.23f}, {171.80f, 183.18f}, {294.60f, 186.18f}, {221.72f, 138.26f}, {121.88f, 149.24f},
    {126.87f, 162.22f}, {262.65f, 155.23f}, {99.92f, 199.16f}, {251.67f, 176.20f}, {388.44f, 152.23f},
};
// clang-format on

// Where the tools wait, and where they come from and go back to.
constexpr makers::ToolRests kRests = makers::machine::kRests;
constexpr float kOffRight = makers::kOffScreenX;

// Where the kernels enter the kettle, in kettleBack's space.
constexpr Vec2 kKettleMouth{272, 340};

// The result is in the node's own space, so it suits children of the node, not its siblings.
Vec2 centreOf(const Node* node) {
    const Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

}  // namespace

MachineScene::MachineScene(const MachineForm& machine)
    : CookingScene(play::FrameForm{.tapHintAt = {354, 749}, .maskAt = {459, 951}, .maskScale = 0.7f}),
      machine(machine),
      kernelBowlSteps(machine.kernelBowlSteps) {}

Vec2 MachineScene::bowlRestPoint() const {
    return designPoint(kRests.bowl.x, kRests.bowl.y);
}

Vec2 MachineScene::bowlStartPoint() const {
    return designPoint(kOffRight, kRests.bowl.y);
}

// The shutter's opacity serves as the flag: `addSprites` sets `untouchedOpacity`, and any other
// value counts as opened. Changing the opacity for looks alone would change the hint in step 1.
bool MachineScene::wasShutterOpened() const {
    return shutter->getOpacity() != untouchedOpacity;
}

// In the space of `machineBack`, the shutter's parent, and the same point at which `addSprites`
// places it.
Vec2 MachineScene::shutterClosedAt() const {
    return centreOf(machineBack);
}

// --- Props ---

void MachineScene::addSprites() {
    // The machine's five layers share this point and are told apart by z, 11 to 15. Kernels and
    // popcorn are children of two of them, so they sit inside the machine without scene z values
    // of their own.
    const Vec2 machineAt = designPoint(260, 503);
    machineBack = addProp(this, "scene2_machine_back.png", machineAt, minScale, 11);
    shutter = addProp(machineBack, "scene2_machine_shutter.png", centreOf(machineBack), 1, 0);
    shutter->setOpacity(untouchedOpacity);
    addControl(shutter);

    kettleBack = addProp(this, "scene2_machine_bowl_back.png", machineAt, minScale, 12);
    // This z of 13 counts within `kettleBack` alone, where it puts the picture over the kernels at
    // 0.
    kettleMiddle = addProp(kettleBack, "scene2_machine_bowl_middle.png", centreOf(kettleBack), 1, 13);
    conepanPosSet();
    for (int k = 1; k <= kKernels; ++k)
        kernelSprites[k] = addProp(kettleBack, kernelPicture(k), {284, 436}, 1, 0);

    kettleFront = addProp(this, "scene2_machine_bowl_front.png", machineAt, minScale, 14);
    machineFront = addProp(this, "scene2_machine_front.png", machineAt, minScale, 15);
    for (int k = 1; k <= kKernels; ++k) {
        // The negative z draws the pieces behind the picture of `machineFront`, their parent.
        popcornSprites[k] = addProp(machineFront, popcornPicture(k), {218, 301}, 1, -1);
        popcornSprites[k]->setVisible(false);
    }

    oilBottle = addProp(this, "scene3_oil1.png", designPoint(kOffRight, kRests.oil.y), minScale, 16);
    oilStream = addProp(oilBottle, "scene3_oil_ani1.png", {1, 395}, 1, 0);
    oilStream->setRotation(120);
    oilStream->setVisible(false);
    // Runs for the whole scene, even while the stream is hidden; `pourOil` just switches the
    // visibility.
    oilStream->runAction(RepeatForever::create(
        Animate::create({"scene3_oil_ani1.png", "scene3_oil_ani2.png", "scene3_oil_ani3.png"}, 0.1)));
    // The rest point differs from where the bottle stands now: it is parked off to the right until
    // the shutter opens.
    addTool(oilBottle, designPoint(kRests.oil.x, kRests.oil.y));

    saltShaker = addProp(this, "scene3_salt1.png", designPoint(kOffRight, kRests.salt.y), minScale, 16);
    saltParticle = ParticleSystem::create("sw_salt_d1.plist");
    // The particle effect is optional: if it cannot be made, the shaker still works and
    // `shakeSalt` skips the effect.
    if (saltParticle) {
        saltParticle->setPosition(61, 180);
        saltParticle->setRotation(160);
        saltShaker->addChild(saltParticle, 0);
        saltParticle->setVisible(false);
    }
    addTool(saltShaker, designPoint(kRests.salt.x, kRests.salt.y));

    // `tipBowl` and the bowl cues use `cornBowl` and `pourBowl` without a null check, so both must
    // be set before the first bowl step.
    addBowl();

    powerSwitch = addProp(machineFront, "scene2_machine_on.png", {394, 472}, 1, 0);
    powerSwitch->setOpacity(untouchedOpacity);
    addControl(powerSwitch);

    addDropZone(designPoint(325, 802), minScale);
}

void MachineScene::conepanPosSet() {
    for (int k = 1; k <= kKernels; ++k) {
        cornTargets[k] = kCornTargets[k];
        popcornTargets[k] = kPopcornTargets[k];
    }
}

// --- Steps ---

void MachineScene::enterStep(int step) {
    // The shaker comes in by itself here, whereas the oil bottle of step 1 waits for `tapShutter`.
    // The hand is asked for after the shaker has arrived.
    if (step == SaltStep) {
        saltShaker->runAction(Sequence::create(MoveTo::create(0.7, designPoint(kRests.salt.x, kRests.salt.y)),
                                               call([this] { HandIndication(); })));
        runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddSaltVoice); })});
    } else if (isBowlStep(step)) {
        enterBowlStep(step);
    } else if (step == ShutterAndOilStep || (step >= shutterCloseStep() && step <= switchOffStep())) {
        HandIndication();
    }
}

void MachineScene::showHint(int step) {
    // Step 1 has two halves without a change of `toolStep`: first the shutter, then, once it is
    // open, the oil bottle.
    if (step == ShutterAndOilStep) {
        if (!wasShutterOpened())
            offerControl(shutter);
        else
            offerTool(oilBottle, designPoint(649, 639));
    } else if (step == SaltStep) {
        offerTool(saltShaker, designPoint(603, 500));
    } else if (isBowlStep(step)) {
        offerTool(cornBowl, designPoint(616, 436));
    } else if (step == shutterCloseStep()) {
        offerControl(shutter);
    } else if (step == switchOnStep() || step == switchOffStep()) {
        offerControl(powerSwitch);
    }
}

void MachineScene::onControlTap(Sprite* control, bool first) {
    if (control == shutter)
        tapShutter(first);
    else if (control == powerSwitch)
        tapPowerSwitch(first);
}

// Opening brings the oil in (toolStep stays 1 until it is poured); closing leads on.
void MachineScene::tapShutter(bool first) {
    if (first) {
        tapHint->setPosition(designPoint(324, 749));
        // A shift relative to the present position, so it must happen once per opening. Closing
        // sets the absolute closed point and so leaves no drift.
        shutter->setPositionX(shutter->getPositionX() - 160);
        oilBottle->runAction(Sequence::create(MoveTo::create(0.7, designPoint(kRests.oil.x, kRests.oil.y)),
                                              call([this] { HandIndication(); })));
        runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddOilVoice); })});
        // No `ToolEntry` on this path; `pourOil` calls it when the bottle has left.
        return;
    }
    shutter->setPosition(shutterClosedAt());
    tapHint->setPosition(designPoint(450, 658));
    runOnLayer({DelayTime::create(0.2), call([this] { ToolEntry(); })});
}

// On: the popping a second later. Off: stars, then the finish.
void MachineScene::tapPowerSwitch(bool first) {
    if (first) {
        powerSwitch->setTexture("scene2_machine_off.png");
        // The step does not advance here. `startPopping` does it, 1.0 + 5.3 + 0.5 = 6.8 s after
        // the tap.
        runOnLayer({DelayTime::create(1.0), call([this] { DelayTask(Cue::Popping); })});
        return;
    }
    powerSwitch->setTexture("scene2_machine_on.png");
    // The stars come 0.2 s after the tap and the finish at 0.7 s.
    runOnLayer({DelayTime::create(0.2), call([this] { machineStarBurst(); }), DelayTime::create(0.5),
                call([this] { DelayTask(FrameCue::Finish); })});
}

void MachineScene::onToolPicked(Sprite*) {
    showToolPicture(2);
}

// The oil bottle (step 1) or the salt shaker (step 2) shows picture n of its set: 1 resting,
// 2 held, 3 pouring.
void MachineScene::showToolPicture(int n) {
    // In step 1, n = 2 gives "scene3_oil2.png". In bowl steps neither test below holds, so picking
    // up a bowl changes no picture.
    const std::string number = std::to_string(n) + ".png";
    if (toolStep == ShutterAndOilStep) oilBottle->setTexture("scene3_oil" + number);
    if (toolStep == SaltStep) saltShaker->setTexture("scene3_salt" + number);
}

bool MachineScene::dropHint(int step, Vec2& point) const {
    // Oil, salt and the bowl steps share one drop hint; from the closing of the shutter on there
    // is no tool to drop.
    if (step < ShutterAndOilStep || step >= shutterCloseStep()) return false;
    point = designPoint(367, 857);
    return true;
}

void MachineScene::onToolDropped(Sprite* tool) {
    if (tool == oilBottle)
        pourOil();
    else if (tool == saltShaker)
        shakeSalt();
    else if (tool == cornBowl)
        tipBowl();
}

void MachineScene::onToolReturned(Sprite* tool) {
    // Puts back picture 1 after `onToolPicked` showed picture 2; the bowl has no such set.
    if (tool != cornBowl) DelayTask(Cue::ToolUpright);
}

void MachineScene::goNext() {
    ScreenManager::onPopconAddTheBox();
}

void MachineScene::pourOil() {
    oilBottle->setPosition(designPoint(511, 922));
    // The bottle is tilted from 0.5 to 3.5 s and upright again at 3.8 s, then rests briefly and
    // leaves. `ToolEntry` stays last because the cues before it find the bottle through
    // `toolStep`.
    oilBottle->runAction(Sequence::create(
        {RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolPouring); }), DelayTime::create(3.0),
         call([this] { DelayTask(Cue::ToolAboveMachine); }), RotateTo::create(0.3, 0),
         call([this] { DelayTask(Cue::ToolUpright); }), call([this] { machineStarBurst(); }),
         MoveTo::create(0.5, designPoint(603, 403)), DelayTime::create(0.3),
         MoveTo::create(0.5, designPoint(1200, 403)), call([this] { ToolEntry(); })}));
    // Runs beside the bottle's sequence: the stream shows at 0.6 s and hides at 3.4 s, just inside
    // the time the bottle is tilted. Change the two together.
    oilStream->runAction(Sequence::create(
        {DelayTime::create(0.6), Show::create(), call([this] { DelaySound(CookingSound::OilPour); }),
         DelayTime::create(2.8), Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })}));
}

void MachineScene::shakeSalt() {
    const Vec2 at = designPoint(450, 908);
    saltShaker->setPosition(at);
    // `JumpTo` aims at the point where the shaker already stands, so the two hops of height 10
    // shake it in place. Tilt, hops and wait add up to 3.5 s, as for the oil.
    saltShaker->runAction(Sequence::create(
        {RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolPouring); }),
         JumpTo::create(0.5, at, 10, 2), DelayTime::create(2.5),
         call([this] { DelayTask(Cue::ToolAboveMachine); }), RotateTo::create(0.3, 0),
         call([this] { DelayTask(Cue::ToolUpright); }), call([this] { machineStarBurst(); }),
         MoveTo::create(0.5, designPoint(kRests.salt.x, kRests.salt.y)), DelayTime::create(0.3),
         MoveTo::create(0.5, designPoint(kOffRight, kRests.salt.y)), call([this] { ToolEntry(); })}));
    // Visible from 1.0 s, when the hops end, to 3.2 s, before the shaker turns back at 3.5 s.
    if (saltParticle)
        saltParticle->runAction(Sequence::create(
            {DelayTime::create(1.0), Show::create(), call([this] { DelaySound(CookingSound::SaltShake); }),
             DelayTime::create(2.2), Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })}));
}

// The bowl tips over the kettle's mouth; the overlay goes on and the kernels pour.
void MachineScene::tipBowl() {
    // The spawn lasts as long as its longer part, 0.5 s, so the bowl is in place when the overlay
    // cue runs. The pour cue comes second, after the overlay is up.
    cornBowl->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5, bowlDropPoint()), RotateTo::create(0.3, -60)),
        call([this] { DelayTask(Cue::BowlUnderOverlay); }), call([this] { DelayTask(Cue::KernelPour); })));
    // Appears at the same 0.5 s, when `cornBowl` has arrived and goes under the overlay.
    pourBowl->runAction(Sequence::create(DelayTime::create(0.5), Show::create()));
}

// Each fall takes 0.4 s after its delay, through the mouth and on to the kernel's own spot. A
// kernel with delay 1.8 lies still at 2.2 s. k must be 1 to 50.
void MachineScene::kernelFalls(int k, float delay) {
    kernelSprites[k]->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(0.2, kKettleMouth),
                                                 MoveTo::create(0.2, cornTargets[k])));
}

// Fifty pieces fly into the display 0.1 s apart while kernel k jumps to the spot of kernel
// 51 − k and goes; the sound stops 5.3 s after the start and the switch is offered 0.5 s later.
void MachineScene::startPopping() {
    DelaySound(CookingSound::Popping);
    float d = 0;
    for (int k = 1; k <= kKernels; ++k) {
        // Called for all fifty pieces at once, before any of them moves, not at the moment each
        // one pops.
        beforePop(k);
        popcornSprites[k]->runAction(Sequence::create(DelayTime::create(d), Show::create(),
                                                      JumpTo::create(0.3, popcornTargets[k], 150, 1)));
        // Kernel 1 jumps to spot 50 and kernel 50 to spot 1, then hides as its piece lands: both
        // jumps last 0.3 s from the same delay.
        kernelSprites[k]->runAction(
            Sequence::create(DelayTime::create(d), JumpTo::create(0.3, cornTargets[kKernels + 1 - k], 100, 1),
                             Hide::create()));
        d += 0.1f;
    }
    // The last piece starts at 4.9 s and lands at 5.2 s, so the sound ends just after it. More
    // pieces or a wider spacing need a longer wait here.
    runOnLayer({DelayTime::create(5.3), call([this] { DelaySound(CookingSound::StopAll); }),
                DelayTime::create(0.5), call([this] { ToolEntry(); })});
}

void MachineScene::machineStarBurst() {
    DelayParticle(play::StarsAndVoice, machineFront, centreOf(machineFront));
}

// --- Script ---

void MachineScene::DelayTask(int n) {
    switch (n) {
        case Cue::BowlUnderOverlay:  // the overlay shows the bowl only through the mouth
            // Lowers the bowl beneath the machine's layers at 11 to 15; `OverlayOff` raises it
            // again.
            cornBowl->setLocalZOrder(1);
            GeneratingRenderTexture(cornBowl);
            drawTextureRendering();
            break;
        case Cue::KernelPour:
            pourBowlStep();
            break;
        case Cue::ToolAboveMachine:
            // Above `machineFront` at 15, so the tool leaves in front of the machine.
            if (toolStep == ShutterAndOilStep) oilBottle->setLocalZOrder(16);
            if (toolStep == SaltStep) saltShaker->setLocalZOrder(16);
            // Tied to the first bowl step: in later bowl steps this cue leaves the bowl's z as it
            // is.
            if (toolStep == FirstBowlStep) cornBowl->setLocalZOrder(machine.bowlZOnItsWayOut);
            break;
        case Cue::ToolPouring:
            // Below `machineFront` at 15, so the front covers the tool while it pours.
            if (toolStep == ShutterAndOilStep) oilBottle->setLocalZOrder(14);
            if (toolStep == SaltStep) saltShaker->setLocalZOrder(14);
            showToolPicture(3);
            break;
        case Cue::ToolUpright:
            showToolPicture(1);
            break;
        case Cue::OverlayOff:
            // Undoes `BowlUnderOverlay`: the overlay goes and the bowl leaves z 1 for the z given
            // by the form.
            maskOverlayOff();
            cornBowl->setLocalZOrder(machine.bowlZAfterPour);
            break;
        case Cue::Popping:
            startPopping();
            break;
        default:
            // Cues not listed above, such as `FrameCue::Finish` from `tapPowerSwitch`, are handled
            // by the base scene.
            PlayScene::DelayTask(n);
            break;
    }
}
