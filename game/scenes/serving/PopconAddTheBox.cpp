/*
 * Runs three rounds of scoop and pour by drag, then sends the maker and the shovel off the screen
 * and cues the finish. The touch handlers only move the shovel and test its tip against two zones;
 * after that, action sequences hand control on, from startScoop through onScooped to
 * onScoopSettled, and from startPour through onPoured to onPourFinished. isShovelFull decides
 * which zone counts, pourCount which part of the maker empties, and nextBoxSlot which box pieces
 * appear. The box pieces exist from the start, hidden in their places, so pouring only reveals
 * them.
 */
#include "game/scenes/serving/PopconAddTheBox.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/MakerGeometry.h"
#include "game/scenes/serving/BoxContents.h"

using namespace engine;
using play::SpillSound;

namespace {

// Where the 17 pieces of a scoop land, in the shovel's space.
const engine::Vec2 kShovelLandings[17] = {
    {172.0f, 108.0f}, {139.0f, 136.0f}, {159.0f, 140.0f}, {173.0f, 113.0f}, {103.0f, 133.0f},
    {127.0f, 104.0f}, {139.0f, 87.0f},  {82.0f, 111.0f},  {100.0f, 90.0f},  {117.0f, 67.0f},
    {98.0f, 120.0f},  {62.0f, 95.0f},   {86.0f, 72.0f},   {111.0f, 84.0f},  {39.0f, 86.0f},
    {77.0f, 56.0f},   {52.0f, 47.0f}};
// The three pour targets, in order (layer design units).
const Vec2 kPourTargets[3] = {{534, 600}, {571, 557}, {512, 591}};

// The maker's pictures and where its back picture stands (layer design units). Where the
// cooked pieces lie in it is the maker's geometry (makers::boxSlot).
struct Maker {
    const char* back;
    const char* front;
    Vec2 at;
};
// Ordered by MachineNo, which counts from 1: makerOf reads entry MachineNo - 1, so the order here
// must not change.
const Maker kMakers[3] = {
    {"scene2_pan_back.png", "scene2_pan_front.png", {266, 617}},
    {"machine_box_back.png", "machine_box_front.png", {199, 576}},
    {"scene2_pop_bowl_back.png", "scene2_pop_bowl_front.png", {223, 630}},
};

const Maker& makerOf(int machineNo) {
    if (machineNo < 1 || machineNo > 3) {
        ENGINE_LOG("PopconAddTheBox: MachineNo %d is not a maker; the pan stands in", machineNo);
        return kMakers[0];
    }
    return kMakers[machineNo - 1];
}

// Half the content size, without scale: the middle in the node's own space, which is where its
// children are positioned.
Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

play::FrameForm boxForm() {
    play::FrameForm form;
    form.kind = play::FrameKind::BowlAndBox;
    form.sounds = play::kSpillBowlSounds;
    return form;
}

}  // namespace

PopconAddTheBox::PopconAddTheBox() : PlayScene(boxForm()) {}

void PopconAddTheBox::addSprites() {
    const bool plain = WhichPopcorn == 1;
    const Maker& maker = makerOf(MachineNo);

    makerBack = Sprite::create(maker.back);
    makerBack->setPosition(lp(maker.at.x, maker.at.y));
    makerBack->setScale(minScale);
    addChild(makerBack, 5);
    // Only the third maker has these two extra pictures. They are children of the back picture, so
    // they leave with it after the last pour.
    if (MachineNo == 3) {
        for (const char* file : {"scene2_pop_bowl_ani1.png", "scene2_pop_bowl_cap.png"}) {
            Sprite* part = Sprite::create(file);
            part->setPosition(centreOf(makerBack));
            makerBack->addChild(part);
        }
    }

    // Fills panSlots, which the loop below reads for each piece.
    conepanPosSet();

    // Pieces count from 1, so panPieces[0] stays null. Coloured pieces 1 to 50 take the pictures
    // recorded in GenerateSprite; piece 51 gets a freshly drawn one.
    for (int i = 1; i <= kPieces; ++i) {
        std::string picture;
        if (plain)
            picture = serving::plainPicture();
        else if (i <= 50)
            picture = serving::recordedPicture(GenerateSprite, i);
        else
            picture = serving::colouredPicture();
        Sprite* piece = Sprite::create(picture);
        piece->setPosition(panSlots[i]);
        makerBack->addChild(piece);
        piece->setLocalZOrder(Random_No1[i]);
        panPieces[i] = piece;
    }

    makerFront = Sprite::create(maker.front);
    makerFront->setPosition(centreOf(makerBack));
    makerBack->addChild(makerFront, 52);

    boxBack = Sprite::create(plain ? "square_box_back.png" : "round_box_back.png");
    boxBack->setPosition(lp(563, 388));
    boxBack->setScale(0.8f * minScale);
    addChild(boxBack);

    const Vec2* slots = serving::boxSlots(plain);
    boxSlots.assign(slots, slots + serving::kBoxPieces);

    // All 51 pieces are placed now and hidden; onPoured shows them one by one. Their draw order is
    // 1 to 49, which keeps them under the box front at 52. Slots count from 0 but Random_No2 from
    // 1, so the order of slot 0 is kept in Random_No2[1].
    for (int b = 0; b < serving::kBoxPieces; ++b) {
        const std::string picture = plain ? serving::plainPicture() : serving::colouredPicture();
        Sprite* piece = Sprite::create(picture);
        boxPieces.push_back(piece);
        // Only coloured pictures are recorded; the decoration scene draws plain ones anew.
        if (!plain) GenerateSprite1.push_back(picture);
        const int z = engine::random::rand() % 49 + 1;
        piece->setPosition(boxSlots[std::size_t(b)]);
        boxBack->addChild(piece, z);
        piece->setVisible(false);
        Random_No2[b + 1] = z;
    }

    boxFront = Sprite::create(plain ? "square_box_front.png" : "round_box_0.png");
    boxFront->setPosition(centreOf(boxBack));
    boxBack->addChild(boxFront, 52);

    shovel = Sprite::create("shovel_1.png");
    // The start is 800 design units above the place where the jump at the end of this method lands
    // it (1586 against 786).
    shovel->setPosition(lp(408, 1586));
    shovel->setScale(minScale);
    addChild(shovel, 6);
    shovel->setRotation(20);
    shovel->setTag(ShovelEmpty);

    shovelLandings.assign(std::begin(kShovelLandings), std::end(kShovelLandings));

    // Scale 0 keeps the load unseen until onScooped makes it grow.
    for (Sprite*& piece : shovelPieces) {
        piece = Sprite::create(plain ? serving::plainPicture() : serving::colouredPicture());
        piece->setPosition(111, 108);
        shovel->addChild(piece);
        piece->setScale(0);
    }

    shovelFront = Sprite::create("shovel_2.png");
    shovelFront->setPosition(centreOf(shovel));
    shovel->addChild(shovelFront, 9);

    TouchOff(1.8f);

    shovel->runAction(Sequence::create(DelayTime::create(0.5), JumpTo::create(1.4, lp(408, 786), 250, 1),
                                       call([this] { onShovelLanded(); })));
}

void PopconAddTheBox::conepanPosSet() {
    for (int i = 1; i <= kPieces; ++i) panSlots[i] = makers::boxSlot(MachineNo, i);
}

// --- Fixed places -----------------------------------------------------------------------

Rect PopconAddTheBox::scoopZone() const {
    // The hand points at this rectangle's lower left corner, not its middle. At scale 1 the zone
    // runs from (236, 627) to (286, 677).
    return Rect(lp(236, 627), Size(50 * scaleX, 50 * scaleY));
}

Rect PopconAddTheBox::pourZone() const {
    return Rect(lp(566, 524), Size(50 * scaleX, 50 * scaleY));
}

// A square of 80 design units measured from the lower left corner of the shovel's bounding box, so
// it follows every move. At scale 1, a box corner at (300, 500) gives a tip from (330, 560) to
// (410, 640).
Rect PopconAddTheBox::shovelTip() const {
    const Rect box = shovel->getBoundingBox();
    return Rect(box.getMinX() + 30 * scaleX, box.getMinY() + 60 * scaleY, 80 * scaleX, 80 * scaleY);
}

// --- The shovel -------------------------------------------------------------------------

bool PopconAddTheBox::shovelHoldsScoop() const {
    // The tag changes as soon as a scoop or pour starts, while isShovelFull changes only when its
    // animation is over. This one only chooses where the hand points.
    return shovel->getTag() == ShovelScooped;
}

// Opacity serves as the flag here: onPourFinished sets switchedOpacity after the last pour, and
// from then on the shovel can't be picked up.
bool PopconAddTheBox::canTakeShovel() const {
    return shovel->getOpacity() == untouchedOpacity;
}

void PopconAddTheBox::shovelHint() {
    ArrowMove(pointerHand, shovel->getPosition() + Vec2(0, 100 * scaleY), 210, 2);
}

void PopconAddTheBox::onShovelLanded() {
    shovelHint();
    AudioEngine::getInstance().playEffect("add popcorn.mp3");
}

void PopconAddTheBox::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (isTouchLocked() || touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    if (!shovel->getBoundingBox().containsPoint(touchPoint) || !canTakeShovel()) return;
    // Both branches pick the shovel up and centre it on the finger; they differ in the hint, which
    // points to the box for a loaded shovel and to the maker for an empty one.
    if (shovelHoldsScoop()) {
        shovel->setPosition(touchPoint);
        pointerHand->setVisible(false);
        frame::playButtonSound();
        ArrowMove(pointerHand, lp(566, 524), 210, 2);
        isDragging = 1;
    } else {
        isDragging = 1;
        pointerHand->setVisible(false);
        frame::playButtonSound();
        shovel->setPosition(touchPoint);
        ArrowMove(pointerHand, lp(236, 627), 210, 2);
    }
}

void PopconAddTheBox::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (isTouchLocked() || touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // One move can't both scoop and pour: startScoop clears isDragging, so the second test fails,
    // and isShovelFull is set only later by onScoopSettled.
    if (isDragging && !isShovelFull) {
        shovel->setPosition(touchPoint);
        if (shovelTip().intersectsRect(scoopZone())) startScoop();
    }
    if (isDragging && isShovelFull) {
        shovel->setPosition(touchPoint);
        if (shovelTip().intersectsRect(pourZone())) startPour();
    }
}

void PopconAddTheBox::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (isTouchLocked() || touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // After a scoop or pour has started, isDragging is already 0, so lifting the finger doesn't
    // send the shovel back in the middle of the animation.
    if (!isDragging) return;
    TouchOff(0.6f);
    shovel->runAction(
        Sequence::create(JumpTo::create(0.5, lp(408, 706), 100, 1), call([this] { onShovelReturned(); })));
}

void PopconAddTheBox::onShovelReturned() {
    isDragging = 0;
    shovelHint();
}

// --- The scoop --------------------------------------------------------------------------

void PopconAddTheBox::startScoop() {
    // Ends the drag at once. The player has to pick the shovel up again to carry the scoop to the
    // box.
    isDragging = 0;
    TouchStatus(false);
    shovel->setTag(ShovelScooped);
    pointerHand->setVisible(false);
    shovel->runAction(Sequence::create(
        DelayTime::create(0.1), Spawn::create(MoveTo::create(0.4, lp(415, 685)), RotateTo::create(0.4, 0)),
        call([this] { onScooped(); })));
}

void PopconAddTheBox::onScooped() {
    // An earlier round left the pieces on their landing places, so they are gathered again before
    // they grow and jump out.
    for (Sprite* piece : shovelPieces) piece->setPosition(111, 108);
    AudioEngine::getInstance().playEffect("whoo_came.mp3");
    for (int k = 0; k < kScoop; ++k) {
        Sprite* piece = shovelPieces[k];
        piece->runAction(Sequence::create(Show::create(),
                                          EaseElasticIn::create(ScaleTo::create(0.5, 1.0f), 0.3),
                                          JumpTo::create(0.5, shovelLandings[std::size_t(k)], 5, 1)));
        // The turn takes 0.2 or 0.7 seconds and ends at 15 to 34 degrees. The last piece (k = 16)
        // starts it after 1.8 seconds, later than onScoopSettled at 0.8, so pieces may still turn
        // while the player drags.
        const double turnTime = 0.2 + 0.5 * (engine::random::rand() % 2);
        const double angle = engine::random::rand() % 20 + 15;
        piece->runAction(
            Sequence::create(DelayTime::create(0.2 + 0.1 * k), RotateTo::create(turnTime, angle)));
    }
    // A third of the maker empties.
    static const int kFrom[kPours] = {34, 17, 1}, kTo[kPours] = {51, 34, 17};
    // Round 0 hides pieces 34 to 51, round 1 17 to 34, round 2 1 to 17. Pieces 34 and 17 are in
    // two ranges, but hiding them again changes nothing. The test keeps pourCount inside the two
    // tables.
    if (pourCount >= 0 && pourCount < kPours)
        for (int i = kFrom[pourCount]; i <= kTo[pourCount]; ++i)
            panPieces[i]->runAction(Sequence::create(DelayTime::create(0.1), Hide::create()));
    shovel->runAction(Sequence::create(DelayTime::create(0.4), RotateTo::create(0.4, 10),
                                       call([this] { onScoopSettled(); })));
}

// From here onTouchesMoved tests the pour zone instead of the scoop zone.
void PopconAddTheBox::onScoopSettled() {
    TouchStatus(true);
    isShovelFull = true;
    shovelHint();
}

// --- The pour ---------------------------------------------------------------------------

void PopconAddTheBox::startPour() {
    isDragging = 0;
    TouchStatus(false);
    pointerHand->setVisible(false);
    shovel->setTag(ShovelPoured);
    shovel->runAction(Sequence::create(
        DelayTime::create(0.1), Spawn::create(MoveTo::create(0.5, lp(670, 786)), RotateTo::create(0.5, -30)),
        call([this] { onPoured(); })));
}

void PopconAddTheBox::onPoured() {
    DelaySound(SpillSound::KernelSpill);
    // Each piece is replaced by a copy in the layer, because a child of the shovel would move and
    // turn with it. Copy k appears at 0.1 * k seconds, flies for 0.5 and drifts in the box for
    // 0.5, so it vanishes as its box piece appears at 1.0 + 0.1 * k.
    for (int k = 0; k < kScoop; ++k) {
        Sprite* piece = shovelPieces[k];
        Sprite* copy = Sprite::createWithTexture(piece->getTexture());
        copy->setPosition(convertToNodeSpace(shovel->convertToWorldSpace(piece->getPosition())));
        addChild(copy, 10);
        copy->setVisible(false);
        copy->runAction(RotateBy::create(1.0 + 0.5 * (engine::random::rand() % 2), -300));

        const Vec2 target = kPourTargets[engine::random::rand() % 3];

        // Back to scale 0, so that the next scoop can grow the piece again.
        piece->runAction(
            Sequence::create(DelayTime::create(0.1 * k), Hide::create(), ScaleTo::create(0, 0.0f)));
        boxPieces[std::size_t(nextBoxSlot)]->runAction(
            Sequence::create(DelayTime::create(1.0 + 0.1 * k), Show::create()));
        copy->runAction(Sequence::create(DelayTime::create(0.1 * k), Show::create(),
                                         MoveTo::create(0.5, lp(target.x, target.y)),
                                         call([this, copy] { onCopyArrived(copy); })));
        // Three pours of 17 use slots 0 to 50. The index stops at 50 because onCopyArrived still
        // reads boxSlots with it after the last piece.
        if (nextBoxSlot <= 49) ++nextBoxSlot;
    }
    // The last box piece appears at 2.6 seconds; this sequence takes 3.2, so the round closes
    // after the box has filled.
    shovel->runAction(Sequence::create(
        DelayTime::create(2.2), Spawn::create(MoveTo::create(1.0, lp(670, 786)), RotateTo::create(1.0, 0)),
        call([this] { onPourFinished(); })));
}

void PopconAddTheBox::onCopyArrived(Sprite* copy) {
    // Moved without clean-up: the copy stays alive and its turn carries on.
    copy->reparentKeepingWorldPosition(boxBack, 5);
    copy->runAction(
        Sequence::create(MoveTo::create(0.5, boxSlots[std::size_t(nextBoxSlot)]), Hide::create()));
}

void PopconAddTheBox::onPourFinished() {
    TouchStatus(true);
    // Counted only when the pour is over, since onScooped uses the number of finished pours to
    // choose the part to empty.
    ++pourCount;
    shovel->setRotation(20);
    isShovelFull = false;
    DelaySound(SpillSound::StopAll);
    if (pourCount == kPours) {
        TouchStatus(false);
        makerBack->runAction(MoveTo::create(0.7, {-700 * scaleX, makerBack->getPositionY()}));
        shovel->runAction(MoveTo::create(0.7, {1400 * scaleX, shovel->getPositionY()}));
        // The finish cue waits 1.3 seconds, which leaves the 0.7 second exits time to end.
        runAction(Sequence::create(DelayTime::create(1.3), call([this] { DelayTask(FrameCue::Finish); })));
        shovel->setOpacity(switchedOpacity);
    } else {
        shovelHint();
    }
}

void PopconAddTheBox::goNext() {
    ScreenManager::onPopcorn_Decoration();
}
