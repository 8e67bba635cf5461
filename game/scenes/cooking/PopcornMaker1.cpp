/*
 * Runs the pan scene: the stove goes on, oil, salt and kernels go into the pan, the kernels pop
 * under the lid, and the stove goes off. ToolEntry raises toolStep and enterStep brings in the
 * props; HandIndication then reopens input and showHint offers the tool or knob. A drop starts
 * timed actions that call DelayTask with the next cue, and the chain ends in ToolEntry again. For
 * the kernel pour that call comes from the last pop, not from the bowl. The kernel sprites are
 * reused as the popcorn, and the knob's opacity records whether it was ever tapped.
 */
#include "game/scenes/cooking/PopcornMaker1.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/MakerGeometry.h"

using namespace engine;
using play::CookingSound;

namespace {

// Where the tools wait, and where they come from and go back to.
constexpr makers::ToolRests kRests = makers::pan::kRests;
constexpr float kOffRight = makers::kOffScreenX;

// Where the poured kernels first land (entry 5 is never drawn).
constexpr Vec2 kKernelEntries[6] = {{0, 0}, {84, 236}, {145, 240}, {263, 210}, {318, 200}, {217, 240}};
// Design points the oil bottle passes through while pouring.
constexpr Vec2 kPourPath[6] = {{0, 0}, {472, 754}, {308, 754}, {322, 821}, {408, 823}, {498, 800}};

// Shared by the particles, the pile, both bowls and the lid, so they stay in step when it changes.
constexpr float kPourSeconds = 5.3f;

// The result is in the node's own space, so it suits the position of a child, not of the node
// itself.
Vec2 centreOf(const Node* node) {
    const Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

FiniteTimeAction* frames(std::initializer_list<const char*> files, double delay) {
    return Animate::create(std::vector<std::string>(files.begin(), files.end()), delay);
}

}  // namespace

// Kernel steps end at step 3 here; the other constructor takes a different form and last step.
PopcornMaker1::PopcornMaker1() : PopcornMaker1(panForm({404, 837}, 0.8f), 3) {}

// Evaluated among the constructor's arguments, before the base exists, so it must not depend on
// the object's state.
play::FrameForm PopcornMaker1::panForm(Vec2 maskAt, float maskScale) {
    play::FrameForm form;
    form.tapHintAt = {270, 290};
    form.maskAt = maskAt;
    form.maskScale = maskScale;
    return form;
}

// lastKernelStep bounds the bowl steps in enterStep, showHint and dropHint alike.
PopcornMaker1::PopcornMaker1(const play::FrameForm& form, int lastKernelStep)
    : CookingScene(form), lastKernelStep(lastKernelStep) {}

// --- Props ---

void PopcornMaker1::addSprites() {
    stove = addProp(this, "scene2_stove.png", designPoint(239, 390), minScale, 11);
    stoveFlame = addProp(stove, "scene2_stove1.png", centreOf(stove), 1, 0);
    // The flame flickers from the start but is fully transparent, so switching the stove on or off
    // is only a fade.
    stoveFlame->setOpacity(0);
    stoveFlame->runAction(RepeatForever::create(frames({"scene2_stove1.png", "scene2_stove2.png"}, 0.1)));
    stoveTop = addProp(stove, "scene2_stove3.png", centreOf(stove), 1, 0);
    stoveKnob = addProp(stove, "scene2_stove5.png", {185, 32}, 1, 0);
    // This opacity is also the knob's state: 255 means never tapped, and the first accepted tap
    // leaves 254. Fading the knob would break wasKnobSwitchedOn.
    stoveKnob->setOpacity(untouchedOpacity);
    addControl(stoveKnob);

    // Waits off screen to the left until step 1 makes it jump onto the stove. Oil, salt and
    // kernels are its children, so they travel with it.
    panBack = addProp(this, "scene2_pan_back.png", designPoint(-500, 450), minScale, 11);
    oilInPan = addProp(panBack, "scene3_oil.png", {209, 133}, 1, 0);
    oilInPan->setOpacity(0);
    saltInPan = addProp(panBack, "scene3_salt.png", {210, 126}, 1, 0);
    saltInPan->setOpacity(0);
    conepanPosSet();
    // The tables are used from index 1, so entry 0 stays unused.
    for (int e = 1; e <= 5; ++e) kernelEntries[e] = kKernelEntries[e];
    for (int k = 1; k <= kKernels; ++k) {
        kernelSprites[k] = addProp(panBack, kernelPicture(k), {217, 236}, 1, 0);
        // Hidden until kernelFalls shows each one in its turn.
        kernelSprites[k]->setVisible(false);
    }
    panFront = Sprite::create("scene2_pan_front.png");
    panFront->setPosition(centreOf(panFront));
    panBack->addChild(panFront, panFrontZ());
    // Parked high above the pan, in panFront's space; as a child of panFront the lid also follows
    // the pan.
    panLid = addProp(panFront, "scene2_pan_lid.png", {panFront->getContentSize().width / 2, 1500}, 1, 0);
    // Converted here because designPoint depends on the screen scales and offset, which belong to
    // the scene object.
    for (int i = 1; i <= 5; ++i) pourPath[i] = designPoint(kPourPath[i].x, kPourPath[i].y);

    oilBottle = addProp(this, "scene3_oil1.png", designPoint(kOffRight, kRests.oil.y), minScale, 11);
    oilStream = addProp(oilBottle, "scene3_oil_ani1.png", {1, 395}, 1, 0);
    oilStream->setRotation(120);
    oilStream->setVisible(false);
    // The stream animates even while hidden, so pouring needs only Show and Hide.
    oilStream->runAction(RepeatForever::create(
        frames({"scene3_oil_ani1.png", "scene3_oil_ani2.png", "scene3_oil_ani3.png"}, 0.1)));
    // Starts off screen; the second point is where a released bottle returns to.
    addTool(oilBottle, designPoint(kRests.oil.x, kRests.oil.y));

    saltShaker = addProp(this, "scene3_salt1.png", designPoint(kOffRight, kRests.salt.y), minScale, 11);
    saltParticle = ParticleSystem::create("sw_salt_d1.plist");
    saltParticle->setPosition(61, 180);
    saltParticle->setRotation(160);
    saltShaker->addChild(saltParticle, 0);
    saltParticle->setVisible(false);
    addTool(saltShaker, designPoint(kRests.salt.x, kRests.salt.y));

    addKernelBowl();
    addDropZone(designPoint(249, 679), minScale);
}

std::string PopcornMaker1::kernelPicture(int) {
    // The remainder 0 to 4 plus 1 picks pictures 1 to 5: a random 7 gives 2, then picture 3.
    return "scene1_corn_bow" + std::to_string(random::rand() % 5 + 1) + ".png";
}

void PopcornMaker1::addKernelBowl() {
    cornBowl =
        addProp(this, "scene1_bowl1_back.png", designPoint(kOffRight, kRests.bowl.y), 0.8f * minScale, 11);
    cornPile = addProp(cornBowl, "corn_pile.png", {188, 120}, 1.2f, 0);
    // The anchor sits near one edge of the pile, so its position marks that point rather than the
    // picture's centre.
    cornPile->setAnchorPoint({0.5f, 0.1f});
    addTool(cornBowl, designPoint(kRests.bowl.x, kRests.bowl.y));

    // Stands ready at the point and tilt that cornBowl reaches when dropped, so showing it there
    // completes the tipped bowl. Its z of 14 keeps it above the overlay at 10.
    pourBowl = addProp(this, "scene1_bowl1_front.png", designPoint(439, 817), 0.8f * minScale, 14);
    pourBowl->setRotation(-60);
    pourBowl->setVisible(false);
    pourParticle = ParticleSystem::create("pourCorn.plist");
    pourParticle->setPosition(50, 205);
    pourParticle->setRotation(60);
    // z −1 draws the falling kernels behind the bowl's front.
    pourBowl->addChild(pourParticle, -1);
    pourParticle->setVisible(false);
}

void PopcornMaker1::conepanPosSet() {
    // Must run before any kernel falls or pops, as both read these targets.
    for (int k = 1; k <= kKernels; ++k) cornTargets[k] = makers::pan::kCornTargets[std::size_t(k)];
}

// --- Steps ---

void PopcornMaker1::enterStep(int step) {
    switch (step) {
        case PanAndOilStep:  // the pan jumps onto the stove
            // The hint comes after 1.7 s, once the pan has landed.
            panBack->runAction(Sequence::create(DelayTime::create(1.0),
                                                JumpTo::create(0.7, designPoint(284, 550), 10, 1),
                                                call([this] { HandIndication(); })));
            break;
        case SaltStep:
            saltShaker->runAction(
                Sequence::create(MoveTo::create(0.7, designPoint(kRests.salt.x, kRests.salt.y)),
                                 call([this] { HandIndication(); })));
            // Runs on the layer beside the 0.7 s move, so the voice begins at 0.5 s, before the
            // shaker arrives.
            runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddSaltVoice); })});
            break;
        default:
            // Tested with if because lastKernelStep is set per object and can't be a case label.
            if (step >= FirstKernelStep && step <= lastKernelStep) enterKernelStep(step);
            // Nothing has to move in for the knob, so the hint follows at once.
            if (step == knobOffStep()) HandIndication();
            break;
    }
}

void PopcornMaker1::enterKernelStep(int) {
    cornBowl->runAction(Sequence::create(MoveTo::create(0.7, designPoint(kRests.bowl.x, kRests.bowl.y)),
                                         call([this] { HandIndication(); })));
    runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddKernelsVoice); })});
}

void PopcornMaker1::showHint(int step) {
    switch (step) {
        case PanAndOilStep:
            // Step 1 has two hints: HandIndication runs again after the knob is switched on, with
            // toolStep unchanged, and this time offers the bottle.
            if (!wasKnobSwitchedOn())
                offerControl(stoveKnob);
            else
                offerTool(oilBottle, designPoint(649, 639));
            break;
        case SaltStep:
            offerTool(saltShaker, designPoint(603, 500));
            break;
        default:
            if (step >= FirstKernelStep && step <= lastKernelStep) offerTool(cornBowl, designPoint(587, 607));
            if (step == knobOffStep()) offerControl(stoveKnob);
            break;
    }
}

bool PopcornMaker1::wasKnobSwitchedOn() const {
    return stoveKnob->getOpacity() != untouchedOpacity;
}

void PopcornMaker1::onControlTap(Sprite*, bool first) {
    // The scene has one control, so the sprite is ignored; `first` alone separates switching on
    // from switching off.
    if (first) {  // on: the flame, and the oil comes in
        stoveKnob->setTexture("scene2_stove4.png");
        stoveFlame->runAction(FadeTo::create(0.5, 255));
        // Input was turned off by the tap; HandIndication turns it on again when the bottle has
        // arrived.
        oilBottle->runAction(Sequence::create(MoveTo::create(0.7, designPoint(kRests.oil.x, kRests.oil.y)),
                                              call([this] { HandIndication(); })));
        runOnLayer({DelayTime::create(0.5), call([this] { DelaySound(CookingSound::AddOilVoice); })});
        return;
    }
    // off: the lid flies away, the stove leaves, the pan comes to the middle
    stoveKnob->setTexture("scene2_stove5.png");
    stoveFlame->runAction(FadeTo::create(0.5, 0));
    const Size front = panFront->getContentSize();
    panLid->runAction(JumpTo::create(1.0, {front.width / 2, front.height + 1500}, 100, 2));
    // The exits are chained by delays: the lid flies for 1.0 s, the stove leaves from 1.0 to 1.7
    // s, and the pan jumps from 1.7 to 2.7 s, after which the finish starts.
    stove->runAction(Sequence::create(DelayTime::create(1.0),
                                      MoveTo::create(0.7, {-700 * scaleX, stove->getPositionY()})));
    panBack->runAction(Sequence::create(DelayTime::create(1.7),
                                        JumpTo::create(1.0, designPoint(384, 512), 200, 1),
                                        call([this] { DelayTask(FrameCue::Finish); })));
}

void PopcornMaker1::onToolPicked(Sprite* tool) {
    if (tool == oilBottle) oilBottle->setTexture("scene3_oil2.png");
    if (tool == saltShaker) saltShaker->setTexture("scene3_salt2.png");
}

bool PopcornMaker1::dropHint(int step, Vec2& point) const {
    // Oil, salt and kernels share one drop point; the knob step has no tool to drop and gets no
    // hint.
    if (step < PanAndOilStep || step > lastKernelStep) return false;
    point = designPoint(240, 692);
    return true;
}

void PopcornMaker1::onToolDropped(Sprite* tool) {
    if (tool == oilBottle) {
        // This is also the last point of the pour path, so both oil passes begin from the same
        // place.
        oilBottle->setPosition(designPoint(498, 800));
        oilBottle->runAction(
            Sequence::create(RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolTilted); })));
        oilStream->runAction(Sequence::create(DelayTime::create(0.6), Show::create(),
                                              call([this] { DelaySound(CookingSound::OilPour); })));
        // The tilt ends at 0.5 s and the stream shows at 0.6 s, so the bottle starts moving only
        // when the oil is visible.
        runOnLayer({DelayTime::create(0.7), call([this] { DelayTask(Cue::OilFirstPass); })});
    } else if (tool == saltShaker) {
        // Used as position and as jump target, so the two hops shake the tool on the spot.
        const Vec2 at = designPoint(328, 768);
        saltShaker->setPosition(at);
        // The shaker tilts by 0.5 s, shakes until 1.0 s, holds until 3.5 s, and is off screen at
        // 5.1 s, when the next step begins.
        saltShaker->runAction(Sequence::create(
            {RotateTo::create(0.5, -120), call([this] { DelayTask(Cue::ToolTilted); }),
             JumpTo::create(0.5, at, 10, 2), DelayTime::create(2.5), RotateTo::create(0.3, 0),
             call([this] { DelayTask(Cue::ToolUpright); }), call([this] { panStarBurst(); }),
             MoveTo::create(0.5, designPoint(kRests.salt.x, kRests.salt.y)), DelayTime::create(0.3),
             MoveTo::create(0.5, designPoint(kOffRight, kRests.salt.y)), call([this] { ToolEntry(); })}));
        // Salt falls from 1.0 to 3.2 s, ending before the shaker turns upright at 3.5 s.
        saltParticle->runAction(Sequence::create(
            {DelayTime::create(1.0), Show::create(), call([this] { DelaySound(CookingSound::SaltShake); }),
             DelayTime::create(2.2), Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })}));
        saltInPan->runAction(Sequence::create(DelayTime::create(1.0), FadeTo::create(2.5, 255)));
    } else if (tool == cornBowl) {
        // The cues need this order: the bowl goes below the overlay, the snapshot and hole are
        // made from its final tipped pose, and then the pour starts. The spawn lasts as long as
        // its longer part, 0.5 s.
        cornBowl->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.5, designPoint(439, 817)), RotateTo::create(0.3, -60)),
            call([this] { DelayTask(Cue::BowlBehindOverlay); }), call([this] { DelayTask(Cue::OverlayOn); }),
            call([this] { DelayTask(Cue::KernelPour); })));
        pourBowl->runAction(Sequence::create(DelayTime::create(0.5), Show::create()));
    }
}

void PopcornMaker1::onToolReturned(Sprite* tool) {
    // The bowl keeps one picture, so only the bottle and shaker need their resting picture back.
    if (tool != cornBowl) DelayTask(Cue::ToolUpright);
}

void PopcornMaker1::goNext() {
    ScreenManager::onPopconAddTheBox();
}

// --- Script ---

void PopcornMaker1::DelayTask(int n) {
    switch (n) {
        case Cue::OilFirstPass:
            // The oil deepens in two passes, to opacity 150 and then to 255, and the cue passed
            // along continues the chain.
            oilStrokes(150, Cue::OilSecondPass);
            break;
        case Cue::OilSecondPass:
            oilStrokes(255, Cue::OilBottleLeaves);
            break;
        case Cue::OilBottleLeaves:
            // ToolUpright has to come before ToolEntry, because it chooses the tool by toolStep.
            oilBottle->runAction(Sequence::create(
                {DelayTime::create(0.7), RotateTo::create(0.5, 0),
                 call([this] { DelayTask(Cue::ToolUpright); }), call([this] { panStarBurst(); }),
                 MoveTo::create(0.5, designPoint(kRests.oil.x, kRests.oil.y)), DelayTime::create(0.3),
                 MoveTo::create(0.5, designPoint(kOffRight, kRests.oil.y)), call([this] { ToolEntry(); })}));
            oilStream->runAction(
                Sequence::create(Hide::create(), call([this] { DelaySound(CookingSound::StopAll); })));
            break;
        case Cue::ToolTilted:
            if (toolStep == PanAndOilStep) oilBottle->setTexture("scene3_oil3.png");
            if (toolStep == SaltStep) saltShaker->setTexture("scene3_salt3.png");
            break;
        case Cue::ToolUpright:
            if (toolStep == PanAndOilStep) oilBottle->setTexture("scene3_oil1.png");
            if (toolStep == SaltStep) saltShaker->setTexture("scene3_salt1.png");
            break;
        case Cue::KernelPour:
            pourKernels();
            break;
        case Cue::OverlayOn:
            GeneratingRenderTexture(cornBowl);
            drawTextureRendering();
            break;
        case Cue::BowlBehindOverlay:
            // Below the overlay's z of 10, so the live bowl is seen only through the hole.
            cornBowl->setLocalZOrder(1);
            break;
        case Cue::OverlayOff:
            maskOverlayOff();
            // Above the stove and pan, both at 11, for the bowl's way out.
            cornBowl->setLocalZOrder(12);
            break;
        case Cue::PoppingStart:
            startPopping();
            break;
        case Cue::OnePop:
            pop();
            break;
        default:
            // Other cues, the finish among them, belong to the base scene.
            PlayScene::DelayTask(n);
            break;
    }
}

// One pass of the bottle along the pour path while the oil in the pan fades to `oilOpacity`;
// DelayTask(then) 2.5 s later.
void PopcornMaker1::oilStrokes(uint8_t oilOpacity, int then) {
    std::vector<FiniteTimeAction*> moves;
    // Five moves of 0.5 s make 2.5 s, the same as the fade and the delay below; change the three
    // together, or the next pass overlaps this one or leaves a gap.
    for (int i = 1; i <= 5; ++i) moves.push_back(MoveTo::create(0.5, pourPath[i]));
    oilBottle->runAction(Sequence::create(moves));
    oilInPan->runAction(FadeTo::create(2.5, oilOpacity));
    runOnLayer({DelayTime::create(2.5), call([this, then] { DelayTask(then); })});
}

void PopcornMaker1::panStarBurst() {
    const Size size = panBack->getContentSize();
    DelayParticle(play::StarsAndVoice, panBack, {size.width / 2 - 30, size.height / 2});
}

void PopcornMaker1::pourKernels() {
    const float t = kPourSeconds;
    pourParticle->setVisible(true);
    DelaySound(CookingSound::KernelPour);
    // The pile slides sideways while it is below the overlay, so the bowl seems to empty through
    // the hole.
    cornPile->runAction(MoveTo::create(t, {-150, cornPile->getPositionY()}));
    cornPile->runAction(Sequence::create(DelayTime::create(t), Hide::create()));
    pourParticle->runAction(Sequence::create(DelayTime::create(t), Hide::create(),
                                             call([this] { DelaySound(CookingSound::StopAll); })));
    pourBowl->runAction(Sequence::create(DelayTime::create(t), Hide::create()));
    // The lid starts down at 5.3 s, lands at 6.3 s, and popping begins at 8.3 s.
    lidGoesOn(t);
    // The overlay goes before the bowl turns back, or its way out would stay covered. There is no
    // ToolEntry at the end; the last pop makes that call.
    cornBowl->runAction(Sequence::create(
        {DelayTime::create(t), call([this] { DelayTask(Cue::OverlayOff); }), RotateTo::create(0.3, 0),
         call([this] { panStarBurst(); }), MoveTo::create(0.5, designPoint(kRests.bowl.x, kRests.bowl.y)),
         DelayTime::create(0.3), MoveTo::create(0.5, designPoint(kOffRight, kRests.bowl.y))}));
    // Kernel k starts (k − 1) × 0.1 s into the pour: kernel 11 at about 1.0 s.
    float d = 0;
    for (int k = 1; k <= kKernels; ++k) {
        kernelFalls(k, d);
        d += 0.1f;
    }
}

void PopcornMaker1::kernelFalls(int k, float delay) {
    const int e = random::rand() % 4 + 1;
    const float turn = float(random::rand() % 200);
    // A kernel needs 1.3 s after its delay: 0.3 s to the entry point and 1.0 s to its target. The
    // turn ends halfway through the second part.
    kernelSprites[k]->runAction(Sequence::create(
        DelayTime::create(delay), Show::create(), MoveTo::create(0.3, kernelEntries[e]),
        Spawn::create(JumpTo::create(1.0, cornTargets[k], 10, 1), RotateTo::create(0.5, turn))));
}

void PopcornMaker1::lidGoesOn(float delay) {
    // The target is in panFront's space because the lid is its child.
    panLid->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(1.0, centreOf(panFront)),
                                       DelayTime::create(2.0),
                                       call([this] { DelayTask(Cue::PoppingStart); })));
}

std::string PopcornMaker1::popPicture(int) {
    return "normal_popcorn_" + std::to_string(random::rand() % 4 + 1) + ".png";
}

void PopcornMaker1::startPopping() {
    DelaySound(CookingSound::Popping);
    float d = 0;
    for (int k = 1; k <= kKernels; ++k) {
        // Each kernel hops on its spot and then reports one pop. Kernel 3 starts at 0.2 s and pops
        // at 0.5 s, so the calls come in kernel order.
        kernelSprites[k]->runAction(Sequence::create(DelayTime::create(d),
                                                     JumpTo::create(0.3, cornTargets[k], 25, 1),
                                                     call([this] { DelayTask(Cue::OnePop); })));
        d += 0.1f;
    }
}

void PopcornMaker1::pop() {
    // Keeps the index within the kernels in use and, with the test below, lets the closing script
    // start only once.
    if (popCount >= kKernels) return;
    popCount += 1;
    Sprite* piece = kernelSprites[popCount];
    // The cue carries no index, so popCount itself names the kernel that turns into popcorn.
    piece->setTexture(popPicture(popCount));
    // The target is read now, before popTarget is lowered, so successive pieces land on the spots
    // in descending order.
    piece->runAction(
        Sequence::create(DelayTime::create(0.1), JumpTo::create(0.3, cornTargets[popTarget], 25, 1)));
    // The last pop stops the sound, and 1.0 s later the scene moves to its next step.
    if (popCount == kKernels)
        runOnLayer({call([this] { DelaySound(CookingSound::StopAll); }), DelayTime::create(1.0),
                    call([this] { ToolEntry(); })});
    popTarget -= 1;
}
