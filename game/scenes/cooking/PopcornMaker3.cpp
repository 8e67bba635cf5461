/*
 * Runs the popper scene as a chain of timed actions: oil, salt and kernels go into the bowl, the
 * lid drops on, and one switch starts and ends the popping. addSprites builds the props once;
 * enterStep then brings in the tool of the current step, and onToolDropped plays its pour. Longer
 * scripts pass through DelayTask, where one cue schedules the next, and each step ends by calling
 * ToolEntry. The kernels are one shared pool, numbered from 1: kernelFalls drops them in, and the
 * popping cues later reuse the same sprites as popcorn.
 */
#include "game/scenes/cooking/PopcornMaker3.h"

#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/MakerGeometry.h"

using namespace engine;
using play::CookingSound;

namespace {

// Design points of the script.
constexpr Vec2 kBowlAt{389, 426};
constexpr Vec2 kOilRest = makers::popper::kRests.oil, kSaltRest = makers::popper::kRests.salt,
               kCornBowlRest = makers::popper::kRests.bowl;
constexpr float kOffRight = makers::kOffScreenX;
constexpr Vec2 kOilHint{698, 824}, kSaltHint{668, 766}, kCornBowlHint{600, 840};
constexpr Vec2 kPourHint{393, 573}, kKernelPourHint{604, 901};
constexpr Vec2 kSaltPourAt{410, 635}, kBowlPourAt{554, 702}, kDropZoneAt{379, 525};
constexpr Vec2 kKernelStart{217, 250};
// Must cover the start of the last kernel: kernel 50 leaves at 4.9 s, just before the stream and
// the bowl are hidden at 5.3 s.
constexpr float kPourSeconds = 5.3f;
constexpr int kGlowFrames = 17;

// These are compared with toolStep. Steps from kFirstKernelStep to lastKernelStep pour kernels,
// and later ones belong to the switch.
constexpr int kStepOil = 1, kStepSalt = 2, kFirstKernelStep = 3;

Vec2 centreOf(const Node* node) {
    const Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

}  // namespace

engine::Scene* PopcornMaker3::createScene() {
    return createSceneOf<PopcornMaker3>();
}

PopcornMaker3* PopcornMaker3::create() {
    return engine::createAutoreleased<PopcornMaker3>();
}

// Holds the frame settings in one place; only the space of the tap hint is left to the caller.
play::FrameForm PopcornMaker3::popperForm(bool tapHintInScreenSpace) {
    play::FrameForm form;
    form.tapHintAt = {400, 265};
    form.tapHintInScreenSpace = tapHintInScreenSpace;
    form.maskAt = {518, 722};
    form.maskScale = 0.8f;
    return form;
}

// With 3 as the last kernel step there is a single kernel step, and step 4 is the switch.
PopcornMaker3::PopcornMaker3() : PopcornMaker3(popperForm(true), 3) {}

PopcornMaker3::PopcornMaker3(const play::FrameForm& form, int lastKernelStep)
    : CookingScene(form), lastKernelStep(lastKernelStep) {}

// --- Props ---

void PopcornMaker3::addSprites() {
    // Only props placed directly on the scene get this scale. Children of the popper, bottle and
    // shaker pass 1, because they inherit the scale of their parent.
    const float m = minScale;
    popperBowl = addProp(this, "scene2_pop_bowl_back.png", designPoint(kBowlAt.x, kBowlAt.y), m, 11);
    popperBowl->setName("popperBowl");
    oilInBowl = addProp(popperBowl, "scene3_oil.png", {220, 184}, 1, 0);
    // Oil and salt are in the bowl from the start, fully transparent; the pour scripts only fade
    // them in.
    oilInBowl->setOpacity(0);
    saltInBowl = addProp(popperBowl, "scene3_salt.png", {138, 183}, 1, 0);
    saltInBowl->setOpacity(0);
    heatingGlow = addProp(popperBowl, "scene2_pop_bowl_ani1.png", centreOf(popperBowl), 1, 0);
    heatingGlow->setName("heatingGlow");
    popperCap = addProp(popperBowl, "scene2_pop_bowl_cap.png", centreOf(popperBowl), 1, 0);

    // Slots 1 to 4 match the random entry drawn in kernelFalls. Slot 0 is not used, so a wider
    // draw needs more points here.
    kernelEntries[1] = {200, 260};
    kernelEntries[2] = {230, 270};
    kernelEntries[3] = {220, 250};
    kernelEntries[4] = {250, 265};
    // All fifty kernels wait hidden at the same start point until kernelFalls shows them.
    for (int k = 1; k <= kKernels; ++k) {
        Sprite* kernel = addProp(popperBowl, kernelPicture(k), kKernelStart, 1, 0);
        kernel->setVisible(false);
        kernelSprites[k] = kernel;
    }
    // cornTargets has to be filled before a kernel falls or pops, since both jumps read it.
    conePosSet();

    popperFront = Sprite::create("scene2_pop_bowl_front.png");
    popperFront->setPosition(centreOf(popperFront));
    popperBowl->addChild(popperFront, popperFrontZ());
    popperFront->setName("popperFront");
    powerSwitch = addProp(popperFront, "scene2_pop_bowl_off.png", {221, 74}, 1, 0);
    powerSwitch->setOpacity(untouchedOpacity);
    powerSwitch->setName("powerSwitch");
    addControl(powerSwitch);
    // The lid is parked far above the popper at y 1500; lidDropsOn brings it down to the centre of
    // popperFront.
    popperLid = addProp(popperFront, "scene2_pop_bowl_lid_front.png",
                        {popperFront->getContentSize().width / 2, 1500}, 1, 0);
    popperLid->setName("popperLid");

    // Corners of the bottle's pouring loop, also numbered from 1. Point 5 is both where the
    // dropped bottle is placed and where each pass ends, so a second pass can follow without a
    // jump.
    pourPath[1] = designPoint(609, 621);
    pourPath[2] = designPoint(490, 623);
    pourPath[3] = designPoint(478, 676);
    pourPath[4] = designPoint(540, 708);
    pourPath[5] = designPoint(597, 684);

    oilBottle = addProp(this, "scene3_oil1.png", designPoint(kOffRight, kOilRest.y), m, 12);
    oilBottle->setName("oilBottle");
    oilStream = addProp(oilBottle, "scene3_oil_ani1.png", {1, 395}, 1, 0);
    oilStream->setVisible(false);
    oilStream->setRotation(120);
    // The animation loops from the start, even while the stream is hidden; pouring only has to
    // show and hide the sprite.
    oilStream->runAction(RepeatForever::create(
        Animate::create({"scene3_oil_ani1.png", "scene3_oil_ani2.png", "scene3_oil_ani3.png"}, 0.1)));
    addTool(oilBottle, designPoint(kOilRest.x, kOilRest.y));

    saltShaker = addProp(this, "scene3_salt1.png", designPoint(kOffRight, 344), m, 12);
    saltShaker->setName("saltShaker");
    saltParticle = ParticleSystem::create("sw_salt_d1.plist");
    saltParticle->setPosition(61, 180);
    saltParticle->setVisible(false);
    saltParticle->setRotation(160);
    saltShaker->addChild(saltParticle, 0);
    addTool(saltShaker, designPoint(kSaltRest.x, kSaltRest.y));

    // This call must leave both cornBowl and pourBowl set, because the lines after it use them
    // without a check.
    addKernelBowl();
    cornBowl->setName("cornBowl");
    pourBowl->setName("pourBowl");
    addTool(cornBowl, designPoint(kCornBowlRest.x, kCornBowlRest.y));

    addDropZone(designPoint(kDropZoneAt.x, kDropZoneAt.y), m);
}

// The number of the kernel is ignored: each call draws one of five pictures, with an index from 0
// to 4.
std::string PopcornMaker3::kernelPicture(int) {
    static const char* const kStems[] = {"scene1_corn_bow1", "scene1_corn_bow2", "scene1_corn_bow3",
                                         "scene1_corn_bow4", "scene1_corn_bow5"};
    return std::string(kStems[random::rand() % 5]) + ".png";
}

void PopcornMaker3::addKernelBowl() {
    cornBowl = addProp(this, "scene1_bowl1_back.png", {kOffRight * scaleX, kCornBowlRest.y * scaleY},
                       0.8f * minScale, 12);
    cornPile = addProp(cornBowl, "corn_pile.png", {188, 120}, 1.2f, 0);
    cornPile->setAnchorPoint({0.5f, 0.1f});

    // This second bowl stands ready at the pouring point, already tilted by -60, the angle
    // cornBowl turns to when dropped. It is shown only when cornBowl gets there.
    pourBowl = addProp(this, "scene1_bowl1_front.png", designPoint(kBowlPourAt.x, kBowlPourAt.y),
                       0.8f * minScale, 14);
    pourBowl->setVisible(false);
    pourBowl->setRotation(-60);
    pourParticle = ParticleSystem::create("pourCorn.plist");
    pourParticle->setPosition(50, 205);
    pourParticle->setVisible(false);
    // Cancels the tilt of the parent bowl: -60 + 60 = 0, so the stream is not turned with it.
    pourParticle->setRotation(60);
    pourBowl->addChild(pourParticle, -1);
}

void PopcornMaker3::conePosSet() {
    for (int k = 1; k <= kKernels; ++k) cornTargets[k] = makers::popper::kCornTargets[std::size_t(k)];
}

// --- Steps ---

void PopcornMaker3::enterStep(int step) {
    // Slides a tool to its rest point. The voice starts at 0.5 s, during the slide, and the hand
    // waits for the arrival at 0.7 s.
    auto bringIn = [this](Sprite* tool, Vec2 rest, int prompt) {
        tool->runAction(Sequence::create(MoveTo::create(0.7, designPoint(rest.x, rest.y)),
                                         call([this] { HandIndication(); })));
        runOnLayer({DelayTime::create(0.5), call([this, prompt] { DelaySound(prompt); })});
    };
    if (step == kStepOil)
        bringIn(oilBottle, kOilRest, CookingSound::AddOilVoice);
    else if (step == kStepSalt)
        bringIn(saltShaker, kSaltRest, CookingSound::AddSaltVoice);
    else if (step <= lastKernelStep)
        enterKernelStep(step);
    else
        HandIndication();
}

// Same timing as bringIn. Every kernel step that gets here uses the same cornBowl, whatever its
// number.
void PopcornMaker3::enterKernelStep(int) {
    cornBowl->runAction(Sequence::create(MoveTo::create(0.7, designPoint(kCornBowlRest.x, kCornBowlRest.y)),
                                         call([this] { HandIndication(); })));
    runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddKernelsVoice); })});
}

void PopcornMaker3::showHint(int step) {
    if (step == kStepOil)
        offerTool(oilBottle, designPoint(kOilHint.x, kOilHint.y));
    else if (step == kStepSalt)
        offerTool(saltShaker, designPoint(kSaltHint.x, kSaltHint.y));
    else if (step <= lastKernelStep)
        offerTool(cornBowl, designPoint(kCornBowlHint.x, kCornBowlHint.y));
    else
        offerControl(powerSwitch);
}

// Must cover the same tool steps as showHint. For the switch step it returns false and leaves
// point untouched, as nothing is dropped there.
bool PopcornMaker3::dropHint(int step, Vec2& point) const {
    if (step == kStepOil || step == kStepSalt)
        point = designPoint(kPourHint.x, kPourHint.y);
    else if (step >= kFirstKernelStep && step <= lastKernelStep)
        point = designPoint(kKernelPourHint.x, kKernelPourHint.y);
    else
        return false;
    return true;
}

void PopcornMaker3::onToolPicked(Sprite* tool) {
    if (tool == oilBottle)
        oilBottle->setTexture("scene3_oil2.png");
    else if (tool == saltShaker)
        saltShaker->setTexture("scene3_salt2.png");
}

// Puts the resting picture back after onToolPicked changed it. The bowl keeps one picture
// throughout and needs nothing.
void PopcornMaker3::onToolReturned(Sprite* tool) {
    if (tool == oilBottle || tool == saltShaker) DelayTask(Cue::ToolUpright);
}

void PopcornMaker3::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    CookingScene::onTouchesBegan(touches, event);
    // touchPoint is read only after the base handler has run. tempPoint is the same point in the
    // bowl's own space, the space of kernelEntries and cornTargets.
    if (!touches.empty()) tempPoint = popperBowl->convertToNodeSpace(touchPoint);
}

void PopcornMaker3::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    CookingScene::onTouchesEnded(touches, event);
    if (touches.empty()) return;
    tempPoint = popperBowl->convertToNodeSpace(touchPoint);
    ENGINE_LOG("tempPoint: X= %f  and  Y=%f", tempPoint.x, tempPoint.y);
}

// The switch is the only control, so the sprite is not checked. The first tap switches on and
// starts the popping after 0.5 s; a later tap switches off and ends the scene.
void PopcornMaker3::onControlTap(Sprite*, bool first) {
    if (first) {
        powerSwitch->setTexture("scene2_pop_bowl_on.png");
        std::vector<std::string> frames;
        for (int i = 1; i <= kGlowFrames; ++i)
            frames.push_back("scene2_pop_bowl_ani" + std::to_string(i) + ".png");
        // Seventeen frames of 0.1 s make a loop of 1.7 s. It has no end of its own and runs until
        // stopAllActions in the switch-off branch.
        heatingGlow->runAction(RepeatForever::create(Animate::create(frames, 0.1)));
        runOnLayer({DelayTime::create(0.5), call([this] { DelayTask(Cue::PoppingStart); })});
        return;
    }
    powerSwitch->setTexture("scene2_pop_bowl_off.png");
    heatingGlow->stopAllActions();
    onSwitchedOff();
    const Size front = popperFront->getContentSize();
    // Finish is sent only when the lid has left, after a jump of 1 s in two hops.
    popperLid->runAction(Sequence::create(JumpTo::create(1, {front.width / 2, front.height + 1500}, 100, 2),
                                          call([this] { DelayTask(FrameCue::Finish); })));
}

// Starts the pour of the dropped tool as parallel actions on several sprites. They are matched
// only by their durations, so a change to one delay must be carried over to the others.
void PopcornMaker3::onToolDropped(Sprite* tool) {
    if (tool == oilBottle) {
        oilBottle->setPosition(pourPath[5]);
        // The bottle is tilted at 0.5 s, the stream shows at 0.6 s and the first pass starts at
        // 0.7 s. The rest of the oil script, including ToolEntry, is in the DelayTask cues.
        oilBottle->runAction(
            Sequence::create(RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolTilted); })));
        oilStream->runAction(Sequence::create(DelayTime::create(0.6), Show::create(),
                                              call([this] { DelaySound(CookingSound::OilPour); })));
        runOnLayer({DelayTime::create(0.7), call([this] { DelayTask(Cue::OilFirstPass); })});
    } else if (tool == saltShaker) {
        const Vec2 at = designPoint(kSaltPourAt.x, kSaltPourAt.y);
        saltShaker->setPosition(at);
        // The shaker is tilted until 3.5 s (0.5 + 0.5 + 2.5), while the grains fall from 1 to 3.2
        // s and the salt fades in from 1 to 3.5 s. ToolUpright comes before ToolEntry because it
        // picks its sprite by toolStep.
        saltShaker->runAction(Sequence::create(
            RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolTilted); }),
            JumpTo::create(0.5, at, 10, 2), DelayTime::create(2.5), RotateTo::create(0.3, 0),
            call([this] { DelayTask(Cue::ToolUpright); }), call([this] { popperBurst(); }),
            MoveTo::create(0.5, designPoint(kSaltRest.x, kSaltRest.y)), DelayTime::create(0.3),
            MoveTo::create(0.5, designPoint(kOffRight, kSaltRest.y)), call([this] { ToolEntry(); })));
        saltParticle->runAction(Sequence::create(
            DelayTime::create(1), Show::create(), call([this] { DelaySound(CookingSound::SaltShake); }),
            DelayTime::create(2.2), Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })));
        saltInBowl->runAction(Sequence::create(DelayTime::create(1), FadeTo::create(2.5, 255)));
    } else if (tool == cornBowl) {
        // The spawn lasts as long as its longer part, 0.5 s, so both cues come after the bowl has
        // arrived. The overlay is set up first, then the kernels pour. ToolEntry is left to
        // lidDropsOn.
        cornBowl->runAction(
            Sequence::create(Spawn::create(MoveTo::create(0.5, designPoint(kBowlPourAt.x, kBowlPourAt.y)),
                                           RotateTo::create(0.3, -60)),
                             call([this] { DelayTask(Cue::BowlUnderOverlay); }),
                             call([this] { DelayTask(Cue::KernelPour); })));
        pourBowl->runAction(Sequence::create(DelayTime::create(0.5), Show::create()));
    }
}

void PopcornMaker3::goNext() {
    ScreenManager::onPopconAddTheBox();
}

// --- Script ---

void PopcornMaker3::popperBurst() {
    DelayParticle(play::StarsAndVoice, popperFront, centreOf(popperFront));
}

// Drops kernel k in through one of four entries, with a final angle of up to 199 degrees. It takes
// 1.3 s after the delay: 0.3 s to the entry and 1 s for the jump, while the turn ends halfway
// through it.
void PopcornMaker3::kernelFalls(int k, float delay) {
    const int entry = random::rand() % 4 + 1;
    const int spin = random::rand() % 200;
    kernelSprites[k]->runAction(Sequence::create(
        DelayTime::create(delay), Show::create(), MoveTo::create(0.3, kernelEntries[entry]),
        Spawn::create(JumpTo::create(1, cornTargets[k], 10, 1), RotateTo::create(0.5, spin))));
}

// Ends the kernel step, so it has to outlast the other actions. With a delay of 5.3 s the lid
// moves at 5.8 s, is on at 6.8 s and ToolEntry comes at 7.8 s; the last kernel has landed at 6.2 s
// and the bowl has left at 6.9 s.
void PopcornMaker3::lidDropsOn(float delay) {
    popperLid->runAction(Sequence::create(DelayTime::create(delay), DelayTime::create(0.5),
                                          MoveTo::create(1, centreOf(popperFront)), DelayTime::create(1),
                                          call([this] { ToolEntry(); })));
}

void PopcornMaker3::pourKernels() {
    pourParticle->setVisible(true);
    DelaySound(CookingSound::KernelPour);
    // Two actions run side by side on the pile: it slides out to the left at its own height and is
    // hidden when the pour is over.
    cornPile->runAction(MoveTo::create(kPourSeconds, {-150, cornPile->getPositionY()}));
    cornPile->runAction(Sequence::create(DelayTime::create(kPourSeconds), Hide::create()));
    pourParticle->runAction(Sequence::create(DelayTime::create(kPourSeconds), Hide::create(),
                                             call([this] { DelaySound(CookingSound::StopAll); })));
    pourBowl->runAction(Sequence::create(DelayTime::create(kPourSeconds), Hide::create()));
    lidDropsOn(kPourSeconds);
    // The overlay goes before the bowl stands up and moves, which also puts the bowl back in
    // front. This chain has no ToolEntry, since the lid's chain calls it.
    cornBowl->runAction(Sequence::create(
        DelayTime::create(kPourSeconds), call([this] { DelayTask(Cue::OverlayOff); }),
        RotateTo::create(0.3, 0), call([this] { popperBurst(); }),
        MoveTo::create(0.5, designPoint(kCornBowlRest.x, kCornBowlRest.y)), DelayTime::create(0.3),
        MoveTo::create(0.5, designPoint(kOffRight, kCornBowlRest.y))));
    // Kernels start 0.1 s apart: number 1 at once, number 50 at 4.9 s.
    for (int k = 1; k <= kKernels; ++k) kernelFalls(k, 0.1f * float(k - 1));
}

std::string PopcornMaker3::popPicture(int) {
    return "normal_popcorn_" + std::to_string(random::rand() % 4 + 1) + ".png";
}

// Plays one cue of the script. Cues come from finished actions and timers, and several of them
// schedule the next one themselves.
void PopcornMaker3::DelayTask(int n) {
    switch (n) {
        case Cue::OilFirstPass:
        case Cue::OilSecondPass: {
            const bool first = n == Cue::OilFirstPass;
            std::vector<FiniteTimeAction*> moves;
            // Five moves of 0.5 s make 2.5 s, the same as the fade and the timer below. If the
            // path gets another point, those two must change as well.
            for (int i = 1; i <= 5; ++i) moves.push_back(MoveTo::create(0.5, pourPath[i]));
            oilBottle->runAction(Sequence::create(moves));
            // The first pass brings the oil to opacity 150, the second to 255.
            oilInBowl->runAction(FadeTo::create(2.5, first ? 150 : 255));
            const int then = first ? Cue::OilSecondPass : Cue::OilBottleLeaves;
            runOnLayer({DelayTime::create(2.5), call([this, then] { DelayTask(then); })});
            break;
        }
        case Cue::OilBottleLeaves:
            oilBottle->runAction(Sequence::create(
                DelayTime::create(0.7), RotateTo::create(0.5, 0),
                call([this] { DelayTask(Cue::ToolUpright); }), call([this] { popperBurst(); }),
                MoveTo::create(0.5, designPoint(kOilRest.x, kOilRest.y)), DelayTime::create(0.3),
                MoveTo::create(0.5, designPoint(kOffRight, kOilRest.y)), call([this] { ToolEntry(); })));
            // The stream stops at once, while the bottle stays tilted for another 0.7 s.
            oilStream->runAction(
                Sequence::create(Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })));
            break;
        case Cue::ToolTilted:
            // The picture is chosen by toolStep, not by the tool, so this cue and ToolUpright work
            // only while the step of that tool is current.
            if (toolStep == kStepOil) oilBottle->setTexture("scene3_oil3.png");
            if (toolStep == kStepSalt) saltShaker->setTexture("scene3_salt3.png");
            break;
        case Cue::ToolUpright:
            if (toolStep == kStepOil) oilBottle->setTexture("scene3_oil1.png");
            if (toolStep == kStepSalt) saltShaker->setTexture("scene3_salt1.png");
            break;
        case Cue::KernelPour:
            pourKernels();
            break;
        case Cue::BowlUnderOverlay:
            // The bowl is moved down to z 1 before the overlay is drawn; OverlayOff brings it back
            // up.
            cornBowl->setLocalZOrder(1);
            GeneratingRenderTexture(cornBowl);
            drawTextureRendering();
            break;
        case Cue::PoppingStart:
            DelaySound(CookingSound::Popping);
            // Hops start 0.1 s apart and last 0.3 s, so OnePop arrives first at 0.3 s and last at
            // 5.2 s.
            for (int k = 1; k <= kKernels; ++k)
                kernelSprites[k]->runAction(Sequence::create(DelayTime::create(0.1f * float(k - 1)),
                                                             JumpTo::create(0.3, cornTargets[k], 100, 1),
                                                             call([this] { DelayTask(Cue::OnePop); })));
            break;
        case Cue::OverlayOff:
            maskOverlayOff();
            // 15 puts the bowl above pourBowl, which is at 14, and not back at its first value of
            // 12.
            cornBowl->setLocalZOrder(15);
            break;
        case Cue::OnePop: {
            // Keeps popCount within the kernel array if more cues arrive than there are kernels.
            if (popCount >= kKernels) break;
            popCount += 1;
            // The hops end in the order they began, so the n-th cue turns kernel n into popcorn.
            // popTarget counts down while popCount counts up, so the places are handed out in
            // reverse order.
            Sprite* piece = kernelSprites[popCount];
            piece->setTexture(popPicture(popCount));
            piece->runAction(
                Sequence::create(DelayTime::create(0.1), JumpTo::create(0.3, cornTargets[popTarget], 70, 1)));
            // The last piece needs 0.4 s to land, well within the 1.5 s before ToolEntry.
            if (popCount == kKernels)
                runOnLayer({call([this] { DelaySound(CookingSound::StopAll); }), DelayTime::create(1.5),
                            call([this] { ToolEntry(); })});
            popTarget -= 1;
            break;
        }
        default:
            // Cues without a case here, such as the Finish sent by onControlTap, go on to the base
            // class.
            PlayScene::DelayTask(n);
            break;
    }
}
