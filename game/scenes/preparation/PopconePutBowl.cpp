/*
 * Runs the step in which cobs are scraped into a big bowl. A touch picks up the current cob, moves
 * carry it until it meets the place zone, and from then on the same moves scrape its pieces off
 * one at a time. Each piece hidden on the cob spawns a loose kernel that falls, becomes a child of
 * the bowl and takes the next free slot. The settling kernels check whether the cob is empty and
 * bring on the next cob or the finish. currentCob, isDragging and cobPlaced carry the state
 * between touch handlers and action callbacks.
 */
#include "game/scenes/preparation/PopconePutBowl.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Random.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/preparation/BowlKernels.h"

using namespace engine;

namespace {

// A cob's pieces in three rows: "corn_piece1_1.png" … "corn_piece1_14.png", then 15 of
// "corn_piece2_", then 16 of "corn_piece3_"; each row at its own depth on the cob.
const char* const names1[] = {"corn_piece1_", "corn_piece2_", "corn_piece3_"};
// The counts add up to 45, one piece per entry of kCobPoints. Pieces are created row by row in
// this order, so piece 14 is the first of row 1 and matches the point {207, 682}.
constexpr int kRowCount[] = {14, 15, 16};
constexpr int kRowZ[] = {2, 0, 3};

// Kernel points of a cob lying on the bowl, (x·scaleX, y·scaleY), in piece order.
constexpr Vec2 kCobPoints[PopconePutBowl::kPiecesPerCob] = {
    {221, 719}, {253, 727}, {291, 731}, {319, 732}, {351, 733}, {385, 730}, {413, 733}, {444, 733},
    {471, 729}, {497, 730}, {525, 727}, {553, 721}, {575, 719}, {603, 708},  // row 0
    {207, 682}, {239, 680}, {271, 683}, {301, 687}, {338, 685}, {370, 687}, {399, 687}, {431, 683},
    {465, 682}, {494, 687}, {524, 683}, {549, 683}, {565, 684}, {592, 680}, {607, 679},  // row 1
    {219, 647}, {248, 645}, {278, 645}, {304, 644}, {330, 651}, {361, 644}, {387, 648}, {416, 650},
    {446, 647}, {471, 645}, {491, 648}, {510, 644}, {536, 650}, {557, 655}, {575, 655}, {595, 656},  // row 2
};

// Where the cobs lie on the plate, with their depth.
constexpr Vec2 kCobRest[PopconePutBowl::kCobs] = {{133, 578}, {202, 617}, {168, 654}};
constexpr int kCobZ[PopconePutBowl::kCobs] = {5, 4, 3};

constexpr float kHandRotation = 210;
constexpr float kScrapeSoundGap = 0.55f;
constexpr float kRubMoveSeconds = 0.8f;

}  // namespace

PopconePutBowl::PopconePutBowl() : PlayScene(preparation::bowlForm(play::kPutBowlSounds)) {}

Rect PopconePutBowl::getCobPlaceZone() const {
    return {360 * scaleX, 483 * scaleY, 20 * scaleX, 20 * scaleY};
}

// --- Props ---

void PopconePutBowl::addSprites() {
    plate = addProp(this, "scene1_plate.png", screenPoint(170, 590), minScale, 0);
    const Vec2 bowlRest = screenPoint(386, 375);
    bigBowl = addProp(this, "scene1_bowl1_back.png", bowlRest, minScale, 0);
    // Serves only as a hit box: scrape moves it to the finger and reads its bounding box, so it
    // stays hidden.
    scrapeProbe = addProp(this, "detectDiff.png", bowlRest, 0.3f * minScale, 0);
    scrapeProbe->setVisible(false);

    bigBowl->setPosition(screenPoint(866, -150));
    // The bowl lands after 0.5 + 1.4 = 1.9 seconds, and only then does the hand point at the first
    // cob.
    bigBowl->runAction(Sequence::create(DelayTime::create(0.5), JumpTo::create(1.4, bowlRest, 250, 1),
                                        call([this] { onBowlLanded(); })));
    coneBowlPosSet();
    bowlFront = addProp(bigBowl, "scene1_bowl1_front.png", preparation::contentCentre(bigBowl), 1, 10);

    for (int c = 0; c < kCobs; ++c)
        cobs[c] =
            addProp(this, "corn.png", screenPoint(kCobRest[c].x, kCobRest[c].y), 0.5f * minScale, kCobZ[c]);

    // The plate and its cobs slide in together from the left.
    const Vec2 slide(500 * scaleX, 0);
    plate->setPosition(plate->getPosition() - slide);
    plate->runAction(EaseBackInOut::create(MoveBy::create(0.5, slide)));
    for (Sprite* cob : cobs) {
        cob->setPosition(cob->getPosition() - slide);
        cob->runAction(EaseBackInOut::create(MoveBy::create(0.5, slide)));
    }

    // All pieces of a cob sit at its centre, so their positions cannot tell them apart. Scraping
    // relies on cobPoints instead, and the push order here has to stay the order of that table.
    for (int c = 0; c < kCobs; ++c) {
        const Vec2 centre = preparation::contentCentre(cobs[c]);
        for (int r = 0; r < 3; ++r)
            for (int j = 1; j <= kRowCount[r]; ++j)
                cobPieces[c].push_back(
                    addProp(cobs[c], names1[r] + std::to_string(j) + ".png", centre, 1, kRowZ[r]));
    }
    conPos();
}

void PopconePutBowl::coneBowlPosSet() {
    _ImgConePosBowl.insert(_ImgConePosBowl.end(), preparation::kBowlSlots.begin(),
                           preparation::kBowlSlots.end());
}

void PopconePutBowl::conPos() {
    for (const Vec2& p : kCobPoints) cobPoints.push_back(screenPoint(p.x, p.y));
}

// The plate doubles as a timer: scrape runs an empty delay on it after each sound, and while that
// lasts no new sound starts.
bool PopconePutBowl::isScrapeSoundLimited() const {
    return plate->getNumberOfRunningActions() > 0;
}

// A changed opacity is the mark that scraping has begun; scrape sets it with the first piece.
bool PopconePutBowl::isScraped(const Sprite* cob) const {
    return cob->getOpacity() != untouchedOpacity;
}

// An index out of range or a cob without pieces counts as not done, so neither can set off the
// change to the next cob.
bool PopconePutBowl::ConeDone(int c) const {
    if (c < 0 || c >= kCobs || cobPieces[c].empty()) return false;
    for (const Sprite* piece : cobPieces[c])
        if (piece->isVisible()) return false;
    return true;
}

// --- Hints ---

void PopconePutBowl::pointAtCurrentCob() {
    ArrowMove(pointerHand, cobs[currentCob]->getPosition() + Vec2(0, 100 * scaleY), kHandRotation, 2);
}

void PopconePutBowl::onBowlLanded() {
    pointAtCurrentCob();
    AudioEngine::getInstance().playEffect("extract corn.mp3");
}

void PopconePutBowl::onCobPlaced() {
    ArrowMove1(pointerHand, screenPoint(284, 686), screenPoint(489, 706), 0, 1, kRubMoveSeconds);
    TouchStatus(true);
}

void PopconePutBowl::onCobReturned() {
    pointerHand->setVisible(false);
    pointAtCurrentCob();
}

// --- Touches ---

void PopconePutBowl::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    pickUpCob();
}

void PopconePutBowl::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    if (!isDragging) return;
    // carryCob can set cobPlaced, so the second test is made afresh after it rather than as an
    // else.
    if (!cobPlaced) carryCob();
    if (cobPlaced) scrape();
}

void PopconePutBowl::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isTouchLocked() || isLeaving()) return;
    // Lifting the finger clears the scraping sound's rate limit.
    plate->stopAllActions();
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    dropCob();
}

void PopconePutBowl::pickUpCob() {
    if (currentCob >= kCobs) return;
    Sprite* cob = cobs[currentCob];
    // isDragging stays set after a cob is placed, so lifting the finger between rubs does not
    // allow a second pick-up. The last cob stays current after it is emptied, and its opacity
    // keeps it from being taken again.
    if (!cob->getBoundingBox().containsPoint(touchPoint) || isDragging || isScraped(cob)) return;
    isDragging = 1;
    AudioEngine::getInstance().playEffect("button.mp3");
    // Stored before the first move changes the position, because dropCob sends the cob back here.
    cobHome = cob->getPosition();
    cob->setScale(minScale);
    pointerHand->setVisible(false);
    ArrowMove(pointerHand, screenPoint(360, 483), kHandRotation, 2);
}

void PopconePutBowl::carryCob() {
    Sprite* cob = cobs[currentCob];
    cob->setPosition(touchPoint);
    if (!cob->getBoundingBox().intersectsRect(getCobPlaceZone())) return;
    cobPlaced = true;
    pointerHand->setVisible(false);
    // Touch stays off for the 0.5 seconds of the jump, until onCobPlaced turns it on again.
    TouchStatus(false);
    runOnLayer({DelayTime::create(0.5), call([this] { onCobPlaced(); })});
    // kCobPoints are fixed layer points for a cob lying here. Moving this spot means shifting the
    // whole table with it.
    const Vec2 workSpot = screenPoint(398, 686);
    cob->runAction(EaseBackIn::create(JumpTo::create(0.5, workSpot, 50, 1)));
}

void PopconePutBowl::scrape() {
    scrapeProbe->setPosition(touchPoint);
    const Rect probe = scrapeProbe->getBoundingBox();
    const std::vector<Sprite*>& pieces = cobPieces[currentCob];
    int hit = -1;
    // Stops at the first visible piece in reach, so one move event frees one kernel at most.
    for (int k = 0; k < kPiecesPerCob && hit < 0; ++k) {
        const Vec2 p = cobPoints[k];
        // The box lies up and to the left of its point: at scale 1 the point (221, 719) gives x
        // 216 to 221 and y 724 to 729.
        const Rect spot(p.x - 5 * scaleX, p.y + 5 * scaleY, 5 * scaleX, 5 * scaleY);
        if (probe.intersectsRect(spot) && pieces[k]->isVisible()) hit = k;
    }
    if (hit < 0) return;

    pointerHand->setVisible(false);
    pointerHand->stopAllActions();
    if (!isScrapeSoundLimited()) {
        AudioEngine::getInstance().playEffect("scrape_ice.mp3");
        plate->runAction(DelayTime::create(kScrapeSoundGap));
    }
    Sprite* cob = cobs[currentCob];
    cob->setOpacity(switchedOpacity);
    pieces[hit]->setVisible(false);

    const Vec2 from = cobPoints[hit];
    Sprite* kernel = addProp(this, preparation::loosePicture(random::rand() % 5), from, minScale, 5);
    // One full turn in 1 or 1.5 seconds, run beside the one-second fall, so a slow spin goes on
    // inside the bowl.
    kernel->runAction(RotateBy::create(random::rand() % 2 * 0.5 + 1, -360));
    // Lands 200 design units below the piece, at an x from 350 to 409.
    const Vec2 to((350 + random::rand() % 60) * scaleX, from.y - 200 * scaleY);
    kernel->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(1.0, to)),
                                       call([this, kernel] { onKernelFallen(kernel); })));
}

void PopconePutBowl::dropCob() {
    // Once the cob is placed, lifting the finger changes nothing here and scraping can resume with
    // the next touch.
    if (!isDragging || cobPlaced) return;
    isDragging = 0;
    TouchOff(0.5f);
    Sprite* cob = cobs[currentCob];
    cob->runAction(Sequence::create(Spawn::create(EaseBackIn::create(JumpTo::create(0.5, cobHome, 50, 1)),
                                                  ScaleTo::create(0.5, 0.5f * minScale)),
                                    call([this] { onCobReturned(); })));
}

// --- Kernels ---

void PopconePutBowl::onKernelFallen(Sprite* kernel) {
    // Into the bowl where it is on screen; from now on it takes the bowl's scale.
    kernel->reparentKeepingWorldPosition(bigBowl, 0);
    kernel->setScale(1);
    // landedCount runs on across the cobs, so a later cob's kernels continue after the slots
    // already filled. With no slot left, a kernel stays where it fell.
    if (landedCount >= int(_ImgConePosBowl.size())) return;
    const Vec2 place = _ImgConePosBowl[landedCount++];
    kernel->runAction(
        Sequence::create(MoveTo::create(0.5, place), call([this, kernel] { onKernelSettled(kernel); })));
}

void PopconePutBowl::onKernelSettled(Sprite* kernel) {
    FiniteTimeAction* up = preparation::jiggle(random::rand() % 10 + 5);
    FiniteTimeAction* down = preparation::jiggle(0);
    kernel->runAction(RepeatForever::create(Sequence::create(up, down)));

    // Pieces vanish about 1.5 seconds before their kernels settle, so the first kernel to settle
    // after the last piece is gone ends the cob, while others may still be falling.
    if (!ConeDone(currentCob) || !cobPlaced) return;
    // The cob is empty: it flies off to the right.
    cobPlaced = false;
    isDragging = 0;
    TouchOff(1.5f);
    cobs[currentCob]->runAction(EaseBackOut::create(MoveBy::create(1.5, {1500 * scaleX, 0})));
    if (currentCob == kCobs - 1) {
        TouchStatus(false);
        bigBowl->runAction(Sequence::create(DelayTime::create(0.7),
                                            Spawn::create(JumpTo::create(0.5, designPoint(384, 512), 100, 1),
                                                          ScaleTo::create(0.4, 1.2f * minScale))));
        plate->runAction(MoveTo::create(0.7, {-700 * scaleX, plate->getPositionY()}));
        // Waits out the bowl's 0.7 + 0.5 = 1.2 seconds before asking for the finish.
        runOnLayer({DelayTime::create(1.3), call([this] { DelayTask(FrameCue::Finish); })});
        return;
    }
    ++currentCob;
    pointAtCurrentCob();
}

// --- Leaving ---

void PopconePutBowl::goNext() {
    // Type 1 goes straight to the maker choice; the others pass through the scene that colours
    // five small bowls.
    if (WhichPopcorn == 1)
        ScreenManager::onPopcornMaker_Selection();
    else
        ScreenManager::onPopconPutTheOtherBowl();
}
