#include "game/scenes/serving/PopconAddTheBox.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/serving/BoxContents.h"

using namespace engine;
using play::SpillSound;

namespace {

// The pan (pieces 1 to 51).
const engine::Vec2 kPanSlots1[51] = {
    {71.98f, 118.0f},   {148.85f, 150.94f}, {262.66f, 135.97f}, {140.86f, 81.06f},  {227.72f, 86.05f},
    {337.54f, 119.0f},  {209.75f, 173.9f},  {197.77f, 125.98f}, {119.9f, 122.99f},  {286.62f, 88.05f},
    {299.6f, 155.93f},  {168.82f, 126.98f}, {241.7f, 172.91f},  {115.9f, 163.92f},  {191.78f, 91.04f},
    {234.71f, 119.0f},  {109.91f, 94.04f},  {178.8f, 176.9f},   {301.6f, 127.98f},  {253.68f, 81.06f},
    {220.73f, 144.95f}, {273.64f, 171.91f}, {363.5f, 104.02f},  {320.57f, 92.04f},  {147.85f, 116.0f},
    {92.94f, 142.96f},  {152.84f, 169.91f}, {331.55f, 146.95f}, {272.65f, 114.0f},  {209.75f, 104.02f},
    {183.79f, 144.95f}, {95.94f, 108.01f},  {176.8f, 82.06f},   {212.74f, 78.06f},  {280.63f, 140.96f},
    {130.88f, 141.96f}, {360.5f, 141.96f},  {251.68f, 185.89f}, {74.97f, 141.96f},  {226.72f, 186.88f},
    {174.81f, 117.0f},  {243.69f, 151.94f}, {137.87f, 108.01f}, {259.67f, 101.02f}, {312.58f, 175.9f},
    {131.88f, 179.89f}, {199.77f, 190.88f}, {79.96f, 92.04f},   {297.61f, 161.92f}, {158.83f, 146.95f},
    {158.83f, 146.95f}};

// The popcorn machine.
const engine::Vec2 kPanSlots2[51] = {
    {45.0f, 115.0f},  {94.0f, 111.0f},  {149.0f, 115.0f}, {182.0f, 106.0f}, {231.0f, 113.0f},
    {268.0f, 112.0f}, {308.0f, 115.0f}, {62.0f, 138.0f},  {121.0f, 149.0f}, {162.0f, 147.0f},
    {204.0f, 148.0f}, {247.0f, 147.0f}, {289.0f, 147.0f}, {53.0f, 162.0f},  {99.0f, 166.0f},
    {152.0f, 165.0f}, {196.0f, 174.0f}, {232.0f, 168.0f}, {270.0f, 159.0f}, {292.0f, 142.0f},
    {44.0f, 174.0f},  {87.0f, 190.0f},  {134.0f, 190.0f}, {187.0f, 197.0f}, {237.0f, 192.0f},
    {293.0f, 196.0f}, {184.0f, 148.0f}, {106.0f, 143.0f}, {44.0f, 151.0f},  {161.0f, 169.0f},
    {258.0f, 139.0f}, {190.0f, 132.0f}, {314.0f, 154.0f}, {218.0f, 191.0f}, {157.0f, 216.0f},
    {48.0f, 207.0f},  {75.0f, 131.0f},  {153.0f, 152.0f}, {320.0f, 128.0f}, {209.0f, 137.0f},
    {100.0f, 181.0f}, {196.0f, 191.0f}, {120.0f, 160.0f}, {181.0f, 124.0f}, {282.0f, 128.0f},
    {291.0f, 178.0f}, {103.0f, 205.0f}, {49.0f, 157.0f},  {114.0f, 120.0f}, {226.0f, 116.0f},
    {306.0f, 143.0f}};

// The electric popper bowl.
const engine::Vec2 kPanSlots3[51] = {
    {121.66f, 160.74f}, {298.37f, 141.77f}, {336.3f, 192.69f},  {199.53f, 140.78f}, {152.61f, 211.66f},
    {280.4f, 218.65f},  {175.57f, 174.72f}, {115.67f, 200.68f}, {253.44f, 128.8f},  {245.45f, 183.71f},
    {157.6f, 128.8f},   {88.71f, 166.73f},  {357.27f, 170.73f}, {298.37f, 179.71f}, {227.48f, 185.7f},
    {186.55f, 214.65f}, {149.61f, 182.71f}, {274.41f, 162.74f}, {252.44f, 229.63f}, {143.62f, 224.64f},
    {156.6f, 156.75f},  {231.48f, 156.75f}, {208.51f, 183.71f}, {249.45f, 204.67f}, {227.48f, 207.67f},
    {325.32f, 161.74f}, {223.49f, 140.78f}, {309.35f, 207.67f}, {279.4f, 194.69f},  {183.56f, 233.62f},
    {96.7f, 189.7f},    {186.55f, 164.74f}, {226.49f, 164.74f}, {275.4f, 157.75f},  {350.28f, 192.69f},
    {246.45f, 227.63f}, {178.56f, 144.77f}, {140.63f, 154.75f}, {197.53f, 196.68f}, {154.6f, 202.67f},
    {298.37f, 227.63f}, {127.65f, 203.67f}, {257.43f, 186.7f},  {211.51f, 213.66f}, {244.46f, 172.72f},
    {180.56f, 180.71f}, {335.31f, 194.69f}, {168.58f, 222.64f}, {274.41f, 134.79f}, {217.5f, 228.63f},
    {217.5f, 228.63f}};

// Where the 17 pieces of a scoop land, in the shovel's space.
const engine::Vec2 kShovelLandings[17] = {
    {172.0f, 108.0f}, {139.0f, 136.0f}, {159.0f, 140.0f}, {173.0f, 113.0f}, {103.0f, 133.0f},
    {127.0f, 104.0f}, {139.0f, 87.0f},  {82.0f, 111.0f},  {100.0f, 90.0f},  {117.0f, 67.0f},
    {98.0f, 120.0f},  {62.0f, 95.0f},   {86.0f, 72.0f},   {111.0f, 84.0f},  {39.0f, 86.0f},
    {77.0f, 56.0f},   {52.0f, 47.0f}};
// The three pour targets, in order (layer design units).
const Vec2 kPourTargets[3] = {{534, 600}, {571, 557}, {512, 591}};

// The maker's pictures and where its back picture stands (layer design units).
struct Maker {
    const char* back;
    const char* front;
    Vec2 at;
    const Vec2* slots;
};
const Maker kMakers[3] = {
    {"scene2_pan_back.png", "scene2_pan_front.png", {266, 617}, kPanSlots1},
    {"machine_box_back.png", "machine_box_front.png", {199, 576}, kPanSlots2},
    {"scene2_pop_bowl_back.png", "scene2_pop_bowl_front.png", {223, 630}, kPanSlots3},
};

const Maker& makerOf(int machineNo) {
    if (machineNo < 1 || machineNo > 3) {
        ENGINE_LOG("PopconAddTheBox: MachineNo %d is not a maker; the pan stands in", machineNo);
        return kMakers[0];
    }
    return kMakers[machineNo - 1];
}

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
    if (MachineNo == 3) {
        for (const char* file : {"scene2_pop_bowl_ani1.png", "scene2_pop_bowl_cap.png"}) {
            Sprite* part = Sprite::create(file);
            part->setPosition(centreOf(makerBack));
            makerBack->addChild(part);
        }
    }

    conepanPosSet();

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

    for (int b = 0; b < serving::kBoxPieces; ++b) {
        const std::string picture = plain ? serving::plainPicture() : serving::colouredPicture();
        Sprite* piece = Sprite::create(picture);
        boxPieces.push_back(piece);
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
    shovel->setPosition(lp(408, 1586));
    shovel->setScale(minScale);
    addChild(shovel, 6);
    shovel->setRotation(20);
    shovel->setTag(ShovelEmpty);

    shovelLandings.assign(std::begin(kShovelLandings), std::end(kShovelLandings));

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
    const Vec2* table = makerOf(MachineNo).slots;
    for (int i = 1; i <= kPieces; ++i) panSlots[i] = table[i - 1];
}

// --- Fixed places -----------------------------------------------------------------------

Rect PopconAddTheBox::scoopZone() const {
    return Rect(lp(236, 627), Size(50 * scaleX, 50 * scaleY));
}

Rect PopconAddTheBox::pourZone() const {
    return Rect(lp(566, 524), Size(50 * scaleX, 50 * scaleY));
}

Rect PopconAddTheBox::shovelTip() const {
    const Rect box = shovel->getBoundingBox();
    return Rect(box.getMinX() + 30 * scaleX, box.getMinY() + 60 * scaleY, 80 * scaleX, 80 * scaleY);
}

// --- The shovel -------------------------------------------------------------------------

bool PopconAddTheBox::shovelHoldsScoop() const {
    return shovel->getTag() == ShovelScooped;
}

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
    isDragging = 0;
    TouchStatus(false);
    shovel->setTag(ShovelScooped);
    pointerHand->setVisible(false);
    shovel->runAction(Sequence::create(
        DelayTime::create(0.1), Spawn::create(MoveTo::create(0.4, lp(415, 685)), RotateTo::create(0.4, 0)),
        call([this] { onScooped(); })));
}

void PopconAddTheBox::onScooped() {
    for (Sprite* piece : shovelPieces) piece->setPosition(111, 108);
    AudioEngine::getInstance().playEffect("whoo_came.mp3");
    for (int k = 0; k < kScoop; ++k) {
        Sprite* piece = shovelPieces[k];
        piece->runAction(Sequence::create(Show::create(),
                                          EaseElasticIn::create(ScaleTo::create(0.5, 1.0f), 0.3),
                                          JumpTo::create(0.5, shovelLandings[std::size_t(k)], 5, 1)));
        const double turnTime = 0.2 + 0.5 * (engine::random::rand() % 2);
        const double angle = engine::random::rand() % 20 + 15;
        piece->runAction(
            Sequence::create(DelayTime::create(0.2 + 0.1 * k), RotateTo::create(turnTime, angle)));
    }
    // A third of the maker empties.
    static const int kFrom[kPours] = {34, 17, 1}, kTo[kPours] = {51, 34, 17};
    if (pourCount >= 0 && pourCount < kPours)
        for (int i = kFrom[pourCount]; i <= kTo[pourCount]; ++i)
            panPieces[i]->runAction(Sequence::create(DelayTime::create(0.1), Hide::create()));
    shovel->runAction(Sequence::create(DelayTime::create(0.4), RotateTo::create(0.4, 10),
                                       call([this] { onScoopSettled(); })));
}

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
    for (int k = 0; k < kScoop; ++k) {
        Sprite* piece = shovelPieces[k];
        Sprite* copy = Sprite::createWithTexture(piece->getTexture());
        copy->setPosition(convertToNodeSpace(shovel->convertToWorldSpace(piece->getPosition())));
        addChild(copy, 10);
        copy->setVisible(false);
        copy->runAction(RotateBy::create(1.0 + 0.5 * (engine::random::rand() % 2), -300));

        const Vec2 target = kPourTargets[engine::random::rand() % 3];

        piece->runAction(
            Sequence::create(DelayTime::create(0.1 * k), Hide::create(), ScaleTo::create(0, 0.0f)));
        boxPieces[std::size_t(nextBoxSlot)]->runAction(
            Sequence::create(DelayTime::create(1.0 + 0.1 * k), Show::create()));
        copy->runAction(Sequence::create(DelayTime::create(0.1 * k), Show::create(),
                                         MoveTo::create(0.5, lp(target.x, target.y)),
                                         call([this, copy] { onCopyArrived(copy); })));
        if (nextBoxSlot <= 49) ++nextBoxSlot;
    }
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
    ++pourCount;
    shovel->setRotation(20);
    isShovelFull = false;
    DelaySound(SpillSound::StopAll);
    if (pourCount == kPours) {
        TouchStatus(false);
        makerBack->runAction(MoveTo::create(0.7, {-700 * scaleX, makerBack->getPositionY()}));
        shovel->runAction(MoveTo::create(0.7, {1400 * scaleX, shovel->getPositionY()}));
        runAction(Sequence::create(DelayTime::create(1.3), call([this] { DelayTask(FrameCue::Finish); })));
        shovel->setOpacity(switchedOpacity);
    } else {
        shovelHint();
    }
}

void PopconAddTheBox::goNext() {
    ScreenManager::onPopcorn_Decoration();
}
