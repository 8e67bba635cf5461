/*
 * Runs a five-round activity: the child pours kernels from a big bowl into a small one, tips a
 * colour bottle over it and stirs until the kernels take the colour. bowlPhase decides what a
 * touch may pick up and what a drag does, while currentBowl selects the small bowl, its kernels
 * and its colour spot. Each drop starts an action sequence whose last callback opens the next
 * phase, and input is off for most of that time. When a stirred bowl reaches its home slot, the
 * next one jumps in, or after the fifth the finish cue runs.
 */
#include "game/scenes/preparation/PopconPutTheOtherBowl.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Random.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/colour/ColourSteps.h"
#include "game/scenes/preparation/BowlKernels.h"

using namespace engine;
using play::SpillSound;

namespace {

// Colour c (0 to 4) in the order green, pink, purple, red, yellow.
std::string colourOf(int c) {
    // The index is shifted by one, so colour 0 asks for colourName(1).
    return colour::colourName(c + 1);
}
std::string shelfBottlePicture(int c) {
    return std::string("scene4_color_") + colourOf(c) + ".png";
}
// Picture of the bottle in the hand, told from the shelf picture by a 1 after the colour name.
std::string bottleNames(int c) {
    return std::string("scene4_color_") + colourOf(c) + "1.png";
}
std::string dropPicture(int c) {
    return std::string("drop_") + colourOf(c) + ".png";
}
std::string spotPicture(int c) {
    return std::string("scene4_drop_") + colourOf(c) + ".png";
}
// A coloured kernel: ColorCon[c] + n + ".png", n = 1 to 5.
std::string overlayPicture(int c, int n) {
    return colourOf(c) + "_corn_piece" + std::to_string(n) + ".png";
}
// Draws one of the five pieces of a colour: rand() % 5 gives 0 to 4, and the added 1 makes that 1
// to 5.
std::string randomOverlay(int c) {
    return overlayPicture(c, random::rand() % 5 + 1);
}
std::string randomLoose() {
    return preparation::loosePicture(random::rand() % 5);
}

// Waypoints of the poured kernels, (x·scaleX, y·scaleY).
constexpr Vec2 kPos[5] = {{196, 458}, {228, 432}, {258, 486}, {256, 481}, {228, 439}};
// Kernel places 0–29 of a small bowl, in its own units; 30–59 repeat them, jittered.
constexpr Vec2 kBowlPlaces[PopconPutTheOtherBowl::kPouredPerBowl] = {
    {120, 118}, {156, 114}, {192, 118}, {224, 116}, {259, 112}, {293, 124}, {92, 134},  {124, 149},
    {158, 141}, {202, 128}, {270, 141}, {239, 153}, {192, 158}, {83, 169},  {78, 140},  {150, 181},
    {224, 184}, {275, 173}, {188, 194}, {118, 180}, {176, 160}, {221, 158}, {243, 137}, {309, 160},
    {254, 180}, {66, 160},  {103, 184}, {155, 205}, {306, 190}, {298, 143},
};
constexpr Vec2 kHomeSlots[PopconPutTheOtherBowl::kBowls] = {
    {81, 625}, {235, 625}, {392, 625}, {551, 625}, {707, 625}};

constexpr float kHandRotation = 210;
// How long a released item takes to go home, and how long touches are locked meanwhile.
constexpr float kDropLock = 0.6f;
// Shortest time between two starts of the stirring sound.
constexpr float kStirSoundGap = 2.14f;
// Opacity of a bottle that has been poured. It dims the bottle and also makes isBottleUnused
// false.
constexpr uint8_t kUsedBottle = 150;
// This tag marks a colour spot that is already fading and a spatula whose bowl is finished;
// kWaitingTag clears it from the spatula.
constexpr int kStirredTag = 10;
constexpr int kWaitingTag = 20;

}  // namespace

// The sound table passed here is the one DelaySound searches, so the SpillSound cues used below
// depend on it.
PopconPutTheOtherBowl::PopconPutTheOtherBowl() : PlayScene(preparation::bowlForm(play::kSpillBowlSounds)) {}

// The part of the spatula that stirs: a 30 by 30 square, 10 units in from the box's minimum
// corner, in design units scaled to the screen. The rest of the picture does not mix anything.
Rect PopconPutTheOtherBowl::spatulaTip() const {
    const Rect box = spatula->getBoundingBox();
    return {box.getMinX() + 10 * scaleX, box.getMinY() + 10 * scaleY, 30 * scaleX, 30 * scaleY};
}

// Kernel positions are in their bowl's scaled space, so they go through world space to be compared
// with spatulaTip.
Vec2 PopconPutTheOtherBowl::bowlKernelPoint(int b, int k) const {
    const Sprite* kernel = bowlKernels[b][k];
    return convertToNodeSpace(smallBowls[b]->convertToWorldSpace(kernel->getPosition()));
}

// True while the bottle runs any action, whether flying to the pour point, waiting, or returning
// to the shelf.
bool PopconPutTheOtherBowl::isBottleTilting() const {
    return pourBottle->getNumberOfRunningActions() > 0;
}

bool PopconPutTheOtherBowl::isBottleUnused(int i) const {
    return bottles[i]->getOpacity() == untouchedOpacity;
}

// The shelf serves as the timer: stir() runs an empty delay on it. Its own slide counts too, so no
// stirring sound starts during the first second of a stir phase, while the shelf moves away.
bool PopconPutTheOtherBowl::isStirSoundLimited() const {
    return shelf->getNumberOfRunningActions() > 0;
}

bool PopconPutTheOtherBowl::isSpotFading(const Sprite* spot) {
    return spot->getTag() == kStirredTag;
}

bool PopconPutTheOtherBowl::isStirFinished() const {
    return spatula->getTag() == kStirredTag;
}

// The bottle's shelf position in the layer's space, where pourBottle moves.
Vec2 PopconPutTheOtherBowl::bottlePlace(int i) const {
    return convertToNodeSpace(shelf->convertToWorldSpace(bottles[i]->getPosition()));
}

// --- Props ---

void PopconPutTheOtherBowl::addSprites() {
    // Index of the next kernel to pour, counting down. Five pours of 30 use kernels 150 to 1, so
    // the highest ones in the bowl go first and kernel 0 stays.
    bigCount = 150;
    currentBowl = 0;

    bigBowl = addProp(this, "scene1_bowl1_back.png", {}, 0.8f * minScale, 2);
    for (int i = 0; i < kBigKernels; ++i) {
        Sprite* kernel = addProp(bigBowl, randomLoose(), {}, 1, 0);
        const double first = random::rand() % 10 + 10;
        FiniteTimeAction* up = preparation::jiggle(first);
        FiniteTimeAction* down = preparation::jiggle(random::rand() % 20 + 15);
        kernel->runAction(Repeat::create(Sequence::create(up, down), 5));
        bigBowlKernels.push_back(kernel);
    }
    // Needs every big-bowl kernel to exist, since it places them by index.
    coneBowlPosSet();
    // Above the kernels' z of 0, so the bowl's front covers them.
    addProp(bigBowl, "scene1_bowl1_front.png", preparation::contentCentre(bigBowl), 1, 10);

    for (int b = 0; b < kBowls; ++b) {
        smallBowls[b] = addProp(this, "scene1_bowl_front.png", {}, 0.7f * minScale, 0);
        addProp(smallBowls[b], "scene1_bowl_back.png", preparation::contentCentre(smallBowls[b]), 1, 5);
    }
    for (const Vec2& slot : kHomeSlots) homeSlots.push_back(screenPoint(slot.x, slot.y));
    // Fills PopConBowlPos, which the kernel loop below reads, so it must run first.
    PopconInBowl();

    for (int b = 0; b < kBowls; ++b) {
        for (int k = 0; k < kBowlKernels; ++k) {
            Sprite* kernel = addProp(smallBowls[b], randomLoose(), PopConBowlPos[k], 1, 0);
            // These kernels wait in place and are shown one pair at a time as the poured ones
            // land.
            kernel->setVisible(false);
            Sprite* overlay = addProp(kernel, randomOverlay(b), preparation::contentCentre(kernel), 1, 0);
            // Starts at 0; stir() raises it step by step, which is how the colour appears.
            overlay->setOpacity(0);
            bowlKernels[b].push_back(kernel);
            colourKernels[b].push_back(overlay);
        }
    }

    pourSpot = screenPoint(210, 356);
    // All the small bowls wait off screen. Only the first jumps in now, and onBowlHome calls the
    // others.
    for (Sprite* bowl : smallBowls) bowl->setPosition(screenPoint(-50, -150));
    smallBowls[0]->runAction(Sequence::create(DelayTime::create(0.5), JumpTo::create(1.4, pourSpot, 250, 1),
                                              call([this] { onSmallBowlArrived(); })));
    bigBowl->setPosition(screenPoint(1666, -150));
    bigBowl->runAction(Sequence::create(JumpTo::create(1.4, screenPoint(599, 334), 250, 1),
                                        call([this] { onBigBowlArrived(); })));

    // Starts 550 design units above its place at y = 934; onColourStepStarted slides it down.
    shelf = addProp(this, "grid_1.png", {381 * scaleX, 550 * scaleY + 934 * scaleY}, minScale, 0);
    for (int i = 0; i < kBowls; ++i)
        bottles[i] = addProp(shelf, shelfBottlePicture(i), {85.0f + 100 * i, 91}, 0.5f, 0);
    // A single moving bottle stands in for whichever shelf bottle is picked, changing its picture
    // each time.
    pourBottle = addProp(this, bottleNames(0), screenPoint(371, 553), minScale, 0);
    pourBottle->setVisible(false);
    for (int b = 0; b < kBowls; ++b)
        colourSpots[b] = addProp(smallBowls[b], spotPicture(b), {223, 159}, 0, 0);
    spatula = addProp(this, "scene4_spatula.png", screenPoint(-542, 466), 0.8f * minScale, 0);
}

void PopconPutTheOtherBowl::coneBowlPosSet() {
    for (int i = 0; i < kBigKernels; ++i) {
        // Kernels 151 to 299 wait, hidden, on the places of kernels 0 to 148.
        const int slot = i < preparation::kBowlSlotCount ? i : i - preparation::kBowlSlotCount;
        bigBowlKernels[i]->setPosition(preparation::kBowlSlots[slot]);
        if (i >= preparation::kBowlSlotCount) bigBowlKernels[i]->setVisible(false);
    }
}

// Builds the 60 places of a small bowl: 30 fixed ones, then the same 30 with each coordinate
// shifted by 0 to 9 units. Place i + 30 therefore lies close to place i, and both fill together.
void PopconPutTheOtherBowl::PopconInBowl() {
    PopConBowlPos.assign(kBowlPlaces, kBowlPlaces + kPouredPerBowl);
    for (int i = 0; i < kPouredPerBowl; ++i) {
        Vec2 p = kBowlPlaces[i];
        for (float* coordinate : {&p.x, &p.y}) {
            const float sign = random::random01() == 0 ? 1.0f : -1.0f;
            *coordinate += sign * float(random::rand() % 10);
        }
        PopConBowlPos.push_back(p);
    }
}

// --- Hints ---

void PopconPutTheOtherBowl::pointAtBigBowl() {
    ArrowMove(pointerHand, bigBowl->getPosition() + Vec2(0, 100 * scaleY), kHandRotation, 2);
}

void PopconPutTheOtherBowl::pointAtShelf() {
    // The hand glides from the shelf down to the pouring place, showing the drag.
    ArrowMove1(pointerHand, screenPoint(195, 922), screenPoint(247, 510), 0, 1);
}

void PopconPutTheOtherBowl::onBigBowlArrived() {
    AudioEngine::getInstance().playEffect("add corn kernels.mp3");
}

void PopconPutTheOtherBowl::onSmallBowlArrived() {
    // The small bowl lands after 0.5 + 1.4 = 1.9 s and the big one after 1.4 s, so the big bowl is
    // already at rest when the hand reads its position.
    pointAtBigBowl();
}

// --- Touches ---

void PopconPutTheOtherBowl::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    pickUp(*touches.front());
}

void PopconPutTheOtherBowl::pickUp(const Touch& touch) {
    switch (bowlPhase) {
        case PourKernels:
            if (!bigBowl->getBoundingBox().containsPoint(touchPoint)) return;
            drag.begin(touch, bigBowl, bigBowl->getPosition());
            AudioEngine::getInstance().playEffect("button.mp3");
            pointerHand->setVisible(false);
            // The hand now moves to the target bowl, but only until hintsDone is set at the start
            // of the second round.
            if (!hintsDone)
                ArrowMove(pointerHand, smallBowls[currentBowl]->getPosition() + Vec2(0, 100 * scaleY),
                          kHandRotation, 2);
            return;
        case PourColour:
            pickBottle(touch);
            return;
        case Stir:
            if (!spatula->getBoundingBox().containsPoint(touchPoint)) return;
            drag.begin(touch, spatula, spatula->getPosition());
            AudioEngine::getInstance().playEffect("button.mp3");
            pointerHand->setVisible(false);
            pointerHand->stopAllActions();
            return;
        default:
            return;
    }
}

void PopconPutTheOtherBowl::pickBottle(const Touch& touch) {
    // Input stays on while the bottle tilts, so this check keeps a second bottle from being picked
    // in that time.
    if (isBottleTilting()) return;
    // Every bottle not used yet is tried; when two contain the touch, the higher index wins.
    const Vec2 onShelf = shelf->convertToNodeSpace(convertToWorldSpace(touchPoint));
    int hit = -1;
    for (int i = 0; i < kBowls; ++i)
        if (bottles[i]->getBoundingBox().containsPoint(onShelf) && isBottleUnused(i)) hit = i;
    if (hit < 0) return;
    chosenColour = hit;
    AudioEngine::getInstance().playEffect("button.mp3");
    pointerHand->setVisible(false);
    // The shelf bottle is hidden while pourBottle plays its part; onBottleReturned or
    // onStirStepStarted swaps them back.
    bottles[hit]->setVisible(false);
    pourBottle->setVisible(true);
    pourBottle->setTexture(bottleNames(hit));
    // The last trip to the shelf shrank the bottle to 0.5, so its full size is restored on each
    // pick.
    pourBottle->setScale(minScale);
    pourBottle->setPosition(touchPoint);
    drag.begin(touch, pourBottle, touchPoint);
}

void PopconPutTheOtherBowl::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Only the finger that picked the item up moves it.
    if (!drag.heldBy(touches)) return;
    switch (bowlPhase) {
        case PourKernels:
            bigBowl->setPosition(touchPoint);
            if (!bigBowl->getBoundingBox().intersectsRect(getBigBowlPourZone())) return;
            // Ends the drag before the jump, so further finger moves cannot pull the bowl off its
            // path.
            drag.end();
            pointerHand->setVisible(false);
            TouchStatus(false);
            bigBowl->runAction(Sequence::create(
                Spawn::create(JumpTo::create(1.5, screenPoint(394, 578), 200, 1), RotateTo::create(1.5, -75)),
                call([this] { onKernelsPoured(); })));
            return;
        case PourColour:
            pourBottle->setPosition(touchPoint);
            if (!pourBottle->getBoundingBox().intersectsRect(getBottlePourZone())) return;
            pointerHand->setVisible(false);
            pointerHand->stopAllActions();
            // Marked as used only on reaching the pour zone; a bottle released earlier goes home
            // and can be picked again. Each colour can thus be poured once.
            bottles[chosenColour]->setOpacity(kUsedBottle);
            drag.end();
            // Input stays on until the colour is poured.
            pourBottle->runAction(Sequence::create(
                Spawn::create(JumpTo::create(1.0, screenPoint(371, 553), 250, 1), RotateTo::create(1.0, -90)),
                call([this] { onColorPoured(); })));
            return;
        case Stir:
            stir();
            return;
        default:
            return;
    }
}

void PopconPutTheOtherBowl::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Only the finger that picked the item up releases it.
    if (!drag.heldBy(touches)) return;
    // A drop ends the drag in every phase: the item goes home and later touches start afresh.
    drag.end();
    switch (bowlPhase) {
        case PourColour:
            // Touches are locked for exactly the length of the trip home, so the item cannot be
            // caught on the way.
            TouchOff(kDropLock);
            pointerHand->setVisible(false);
            pourBottle->runAction(
                Sequence::create(Spawn::create(MoveTo::create(kDropLock, bottlePlace(chosenColour)),
                                               ScaleTo::create(kDropLock, 0.5f)),
                                 call([this] { onBottleReturned(); })));
            return;
        case PourKernels:
            TouchOff(kDropLock);
            pointerHand->setVisible(false);
            bigBowl->runAction(Sequence::create(JumpTo::create(kDropLock, screenPoint(599, 334), 150, 1),
                                                call([this] { onBigBowlReturned(); })));
            return;
        case Stir:
            TouchOff(kDropLock);
            spatula->runAction(JumpTo::create(kDropLock, screenPoint(258, 466), 150, 1));
            return;
        default:
            return;
    }
}

void PopconPutTheOtherBowl::onBottleReturned() {
    bottles[chosenColour]->setVisible(true);
    pourBottle->setVisible(false);
    if (!hintsDone) pointAtShelf();
}

void PopconPutTheOtherBowl::onBigBowlReturned() {
    if (!hintsDone) pointAtBigBowl();
}

// --- Phase 0: the kernels ---

void PopconPutTheOtherBowl::onKernelsPoured() {
    // Pours 30 kernels, one every 0.1 s. The last starts at 2.9 s and, after two moves of 0.5 s,
    // lands at 3.9 s. The big bowl starts back at 3.5 s and arrives at 4.5 s, so the colour phase
    // opens after every kernel has landed.
    DelaySound(SpillSound::KernelSpill);
    for (int i = 0; i < kPouredPerBowl && bigCount > 0; ++i) {
        Sprite* source = bigBowlKernels[bigCount];
        // Read while the bowl is tipped, so the loose kernel appears where the bowl kernel it
        // replaces is seen.
        const Vec2 from = convertToNodeSpace(bigBowl->convertToWorldSpace(source->getPosition()));
        Sprite* kernel = addProp(this, randomLoose(), from, minScale, 5);
        kernel->setVisible(false);
        kernel->runAction(RotateBy::create(1 + random::rand() % 2 * 0.5, -300));
        // Same delay as the loose kernel's Show, so one vanishes as the other appears.
        source->runAction(Sequence::create(DelayTime::create(i * 0.1), Hide::create()));
        const Vec2 waypoint = kPos[random::rand() % 5];
        kernel->runAction(Sequence::create(DelayTime::create(i * 0.1), Show::create(),
                                           MoveTo::create(0.5, screenPoint(waypoint.x, waypoint.y)),
                                           call([this, kernel, i] { onPouredKernelArrived(kernel, i); })));
        --bigCount;
    }
    TouchStatus(false);
    bigBowl->runAction(
        Sequence::create(DelayTime::create(3.5), call([this] { onKernelPourEnded(); }),
                         Spawn::create(MoveTo::create(1.0, screenPoint(599, 334)), RotateTo::create(1.0, 0)),
                         call([this] { onColourStepStarted(); })));
}

void PopconPutTheOtherBowl::onPouredKernelArrived(Sprite* kernel, int i) {
    if (currentBowl >= kBowls) return;
    // From here the kernel moves in the bowl's space, where PopConBowlPos applies, and at z 0 it
    // goes behind the bowl picture at z 5.
    kernel->reparentKeepingWorldPosition(smallBowls[currentBowl], 0);
    // The bowl's own scale now sizes the kernel, so minScale must not be applied a second time.
    kernel->setScale(1);
    // The flying kernel is hidden on arrival and the waiting one at the same place takes over.
    kernel->runAction(Sequence::create(MoveTo::create(0.5, PopConBowlPos[i]), Hide::create(),
                                       call([this, i] { onPouredKernelLanded(i); })));
}

void PopconPutTheOtherBowl::onPouredKernelLanded(int i) {
    if (currentBowl >= kBowls) return;
    bowlKernels[currentBowl][i]->setVisible(true);
    // One landing fills two places, so 30 flying kernels make a bowl of 60: landing 4 shows
    // kernels 4 and 34.
    bowlKernels[currentBowl][i + kPouredPerBowl]->setVisible(true);
    FiniteTimeAction* up = preparation::jiggle(random::rand() % 10 + 5);
    // Turning back to 0 leaves the kernel upright when the five rounds end.
    FiniteTimeAction* down = preparation::jiggle(0);
    bowlKernels[currentBowl][i]->runAction(Repeat::create(Sequence::create(up, down), 5));
}

void PopconPutTheOtherBowl::onKernelPourEnded() {
    DelaySound(SpillSound::StopAll);
    AudioEngine::getInstance().playEffect("add color.mp3");
}

void PopconPutTheOtherBowl::onColourStepStarted() {
    // The phase changes before input returns, so the next touch is already read as a bottle pick.
    bowlPhase = PourColour;
    shelf->runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(1.0, screenPoint(381, 934))),
                                      call([this] { onShelfArrived(); })));
    TouchStatus(true);
}

void PopconPutTheOtherBowl::onShelfArrived() {
    if (!hintsDone) pointAtShelf();
}

// --- Phase 1: the colour ---

void PopconPutTheOtherBowl::onColorPoured() {
    // The spot and overlays were built with the bowl's own index as colour; the picked colour
    // replaces it here, since bottles may be used in any order.
    colourSpots[currentBowl]->setTexture(spotPicture(chosenColour));
    for (Sprite* overlay : colourKernels[currentBowl]) overlay->setTexture(randomOverlay(chosenColour));
    // The drops start at 0.1, 0.6 and 1.1 s and land about half a second later, the last near 1.6
    // s. The bottle waits 2.1 s before it straightens, so it stays tipped until all have fallen.
    for (int j = 0; j < 3; ++j) {
        Sprite* drop = addProp(this, dropPicture(chosenColour), screenPoint(254, 532), minScale, 0);
        drop->setVisible(false);
        fallingDrops[j] = drop;
        drop->runAction(Sequence::create(DelayTime::create(0.1 + 0.5 * j), Show::create(),
                                         DelayTime::create(0.01), call([this] { onDropSound(); }),
                                         MoveTo::create(0.5, screenPoint(236, 397)),
                                         call([this, j] { onDropFallen(j); })));
    }
    TouchStatus(false);
    pourBottle->runAction(Sequence::create(
        DelayTime::create(2.1),
        Spawn::create(JumpTo::create(1.0, screenPoint(371, 553), 250, 1), RotateTo::create(1.0, 0)),
        Spawn::create(MoveTo::create(1.0, bottlePlace(chosenColour)), ScaleTo::create(1.0, 0.5f)),
        call([this] { onStirStepStarted(); })));
}

void PopconPutTheOtherBowl::onDropSound() {
    AudioEngine::getInstance().playEffect("Water_drop.mp3");
}

void PopconPutTheOtherBowl::onDropFallen(int j) {
    // Scaling to 0 makes the landed drop disappear.
    if (fallingDrops[j]) fallingDrops[j]->setScale(0);
    if (currentBowl >= kBowls) return;
    Sprite* spot = colourSpots[currentBowl];
    // Three drops bring the spot from 0 to 0.99, almost full size.
    spot->setScale(spot->getScale() + 0.33f);
}

// --- Phase 2: stirring ---

void PopconPutTheOtherBowl::onStirStepStarted() {
    shelf->runAction(EaseBackInOut::create(MoveTo::create(1.0, {381 * scaleX, 500 * scaleY + 934 * scaleY})));
    TouchStatus(true);
    bowlPhase = Stir;
    AudioEngine::getInstance().playEffect("mix it well.mp3");
    bottles[chosenColour]->setVisible(true);
    pourBottle->setVisible(false);
    spatula->runAction(JumpTo::create(1.2, screenPoint(258, 466), 150, 1));
    spatula->setTexture("scene4_spatula.png");
}

// Runs on each move of the spatula. Progress depends on how many kernels the tip covers, not on
// time, so holding the finger still mixes nothing.
void PopconPutTheOtherBowl::stir() {
    spatula->setPosition(touchPoint);
    AudioEngine& audio = AudioEngine::getInstance();
    // Outside the stir area the spatula only follows the finger, with its resting picture and no
    // sound.
    if (!spatulaTip().intersectsRect(getStirArea())) {
        spatula->setTexture("scene4_spatula.png");
        audio.stopEffect(stirSoundId);
        return;
    }
    std::vector<Sprite*>& plain = bowlKernels[currentBowl];
    std::vector<Sprite*>& overlays = colourKernels[currentBowl];
    for (int k = 0; k < kBowlKernels; ++k) {
        if (!spatulaTip().containsPoint(bowlKernelPoint(currentBowl, k))) continue;
        if (!isStirSoundLimited()) {
            stirSoundId = audio.playEffect("stir_1.mp3");
            // Starts the silent gap that isStirSoundLimited checks.
            shelf->runAction(DelayTime::create(kStirSoundGap));
        }
        const double jumpSeconds = 0.5 + random::rand() % 2 * 0.5;
        const double turnSeconds = 0.5 + random::rand() % 2 * 0.5;
        plain[k]->runAction(Spawn::create(JumpBy::create(jumpSeconds, {0, 0}, 2, 1),
                                          RotateBy::create(turnSeconds, -(80 + random::rand() % 8))));
        // Every covered kernel brings the whole bowl one step nearer its colour.
        for (Sprite* overlay : overlays)
            if (overlay->getOpacity() <= 249) overlay->setOpacity(overlay->getOpacity() + 1);
        // Plain kernels fade down to 10 while the overlays rise to 250. With four kernels under
        // the tip, one move shifts every kernel of the bowl by 4.
        for (Sprite* kernel : plain)
            if (kernel->getOpacity() >= 11) kernel->setOpacity(kernel->getOpacity() - 1);
        Sprite* spot = colourSpots[currentBowl];
        // Tagged at the first contact, so only one fade is started on the spot.
        if (!isSpotFading(spot)) {
            spot->runAction(FadeOut::create(2.0));
            spot->setTag(kStirredTag);
        }
        // All overlays climb together from 0, so after 241 covered kernels each stands at 241. The
        // kernel being handled then gets its final colour, and the check below finds the first 30
        // at 235 or more.
        if (overlays[k]->getOpacity() < 241) continue;
        overlays[k]->setOpacity(255);
        plain[k]->setOpacity(0);
        bool stirred = true;
        for (int i = 0; i < kPouredPerBowl; ++i) stirred = stirred && overlays[i]->getOpacity() >= 235;
        // The loop may still reach other covered kernels after the bowl is done; the spatula's tag
        // keeps the ending from starting twice.
        if (!stirred || isStirFinished()) continue;
        spatula->setTag(kStirredTag);
        drag.end();
        // Neither pickUp nor onTouchesMoved acts in this phase, so nothing can be dragged until
        // the next bowl is ready.
        bowlPhase = BetweenBowls;
        TouchStatus(false);
        spatula->setTexture("scene4_spatula.png");
        spatula->runAction(Sequence::create(JumpTo::create(1.5, screenPoint(-242, 466), 150, 1),
                                            call([this] { onBowlStirred(); })));
    }
    spatula->setTexture("scene4_spatula1.png");
}

// --- Between bowls ---

void PopconPutTheOtherBowl::onBowlStirred() {
    // The jump home takes 1.2 s and the shrinking 1.5 s; the callback waits for the longer one.
    smallBowls[currentBowl]->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(1.5, 0.35f * minScale),
                                       JumpTo::create(1.2, homeSlots[currentBowl], 300, 1)),
                         call([this] { onBowlHome(); })));
}

void PopconPutTheOtherBowl::onBowlHome() {
    // After the last bowl this equals kBowls, one past the end of the bowl arrays, which is why
    // the landing callbacks test it before indexing.
    ++currentBowl;
    AudioEngine::getInstance().stopEffect(stirSoundId);
    if (currentBowl == kBowls) {
        TouchStatus(false);
        bigBowl->runAction(Sequence::create(DelayTime::create(1.2),
                                            MoveTo::create(0.5, {1500 * scaleX, bigBowl->getPositionY()}),
                                            call([this] { DelayTask(FrameCue::Finish); })));
        return;
    }
    smallBowls[currentBowl]->runAction(Sequence::create(
        DelayTime::create(0.5), JumpTo::create(1.4, pourSpot, 250, 1), call([this] { onNextBowlReady(); })));
}

void PopconPutTheOtherBowl::onNextBowlReady() {
    TouchStatus(true);
    bowlPhase = PourKernels;
    AudioEngine::getInstance().playEffect("add corn kernels.mp3");
    // Clears the finished mark, without which isStirFinished would stay true and the new bowl
    // could never end its stirring.
    spatula->setTag(kWaitingTag);
    // The flag is set after this hint, so the second bowl still gets the pointing hand at its
    // start and later steps get none.
    if (!hintsDone) pointAtBigBowl();
    hintsDone = true;
}

void PopconPutTheOtherBowl::goNext() {
    ScreenManager::onPopcornMaker_Selection();
}
