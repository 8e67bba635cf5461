/*
 * Rebuilds the filled box, lets the player decorate it, photographs it and then lets the player
 * eat from it. The phase is set as the tag of the Next button, and both the touch handler and
 * onNextLevel branch on getPhase. While decorating, the tabs choose a list of thumbnails, whose
 * handlers change the sticker or box design at once or choose the stamp that later taps place. The
 * first Next press turns the box's contents into a picture that bites are taken from; enough bites
 * bring the button back as a camera, and pressing that leaves the scene. Random_No2 and, for
 * coloured popcorn, GenerateSprite1 must have been filled by the box scene before.
 */
#include "game/scenes/serving/Popcorn_Decoration.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/Globals.h"
#include "game/app/PictureFiles.h"
#include "game/app/ScreenManager.h"
#include "game/popups/MyAds.h"
#include "game/scenes/serving/BoxContents.h"

using namespace engine;
using play::DecorationSound;

// Set to this scene's banner in addSprites, and cleared when Next_Wait removes the banner or when
// the scene is destroyed.
engine::WeakRef<MyAds> Popcorn_Decorationad1;

namespace {

// These values are also the tags of the tab buttons; tabButtons and tabLoaded are indexed with the
// value minus 1.
enum Tab { Stickers = 1, Fruit = 2, Candy = 3, Designs = 4 };
// Indexes into categoryUsed, counted from 0, unlike the tabs.
enum Category { StickerUsed = 0, FruitUsed = 1, CandyUsed = 2, DesignUsed = 3 };
// The tag on a placed stamp records its kind, so that onTouchesMoved lets it move only while the
// matching tab is open.
constexpr int kFruitTag = 10;
constexpr int kCandyTag = 20;
constexpr int kThumbs = 10;

Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

std::string numbered(const char* stem, int n) {
    return stem + std::to_string(n) + ".png";
}

play::FrameForm decorationForm() {
    play::FrameForm form;
    form.kind = play::FrameKind::Decoration;
    form.tapHintAt = {270, 290};
    form.tapHintScale = 1;
    form.maskPicture = "eating.png";
    form.maskAt = {408, 834};
    form.maskScale = 1;
    form.sounds = play::kDecorationSounds;
    return form;
}

}  // namespace

Popcorn_Decoration::Popcorn_Decoration() : PlayScene(decorationForm()) {}

// The comparison leaves the global alone if it has meanwhile been set to another scene's banner.
Popcorn_Decoration::~Popcorn_Decoration() {
    // The banner goes with this scene; the global must not outlive it.
    if (banner && Popcorn_Decorationad1.get() == banner) Popcorn_Decorationad1.reset();
}

void Popcorn_Decoration::addSprites() {
    const bool square = WhichPopcorn == 1;
    // The frame's ad step has run: this scene's banner, or none.
    Popcorn_Decorationad1 = banner;
    // Sets the starting phase.
    menu.nextButton->setTag(Decorating);

    stampHint = Sprite::create("Indication_Hand.png");
    stampHint->setScale(minScale);
    addChild(stampHint, 16);
    stampHint->setVisible(false);

    static const char* const kTabPictures[4] = {"BT_sticker.png", "BT_fruits.png", "BT_candy.png",
                                                "BT_box.png"};
    static const float kTabY[4] = {676, 547, 413, 285};
    for (int k = 1; k <= 4; ++k) {
        ui::Button* tab = ui::Button::create(kTabPictures[k - 1]);
        tab->setScale(minScale);
        tab->setTag(k);
        tab->addClickEventListener([this](Ref* sender) { btnAction(sender); });
        addChild(tab);
        tab->setPosition(designPoint(66, kTabY[k - 1]));
        tabButtons[k - 1] = tab;
    }

    thumbPanel = Sprite::create("grid.png");
    thumbPanel->setPosition(designPoint(678, 486));
    thumbPanel->setScale(minScale);
    addChild(thumbPanel, 12);
    const Size panel = thumbPanel->getContentSize();

    thumbList = ui::ScrollView::create();
    thumbList->setDirection(ui::ScrollView::Direction::Vertical);
    thumbList->setPosition(0, 30);
    thumbList->setBounceEnabled(true);
    thumbList->setScrollBarEnabled(false);
    thumbList->setContentSize({panel.width, panel.height - 65});
    // The height fits the ten thumbnails, whose centres run from 1000 down to 100 in steps of 100.
    thumbList->setInnerContainerSize({panel.width / 2, 1050});
    thumbPanel->addChild(thumbList, 10);

    // Only the sticker list is built at the start; btnAction builds each other list when its tab
    // is first opened.
    makeThumbnails(Stickers);

    boxBack = Sprite::create(square ? "square_box_back.png" : "round_box_back.png");
    boxBack->setPosition(designPoint(384, 460));
    boxBack->setScale(minScale);
    addChild(boxBack, 1);

    // The front is a child of the scene, not of the box back, so the picture of the contents can
    // later lie between the two.
    boxFront = Sprite::create(square ? "square_box_0.png" : "round_box_0.png");
    boxFront->setPosition(designPoint(384, 460));
    boxFront->setScale(minScale);
    addChild(boxFront, 14);

    // Must come before the loop, which reads piecePlaces.
    CornPosSet();

    for (int i = 1; i <= kPieces; ++i) {
        // Plain pieces get newly drawn pictures, so they need not match those of the box scene;
        // coloured pieces reuse the recorded ones.
        const std::string picture =
            square ? serving::plainPicture() : serving::recordedPicture(GenerateSprite1, i);
        Sprite* piece = Sprite::create(picture);
        piece->setPosition(piecePlaces[i]);
        boxBack->addChild(piece, Random_No2[i]);
        boxPieces[i] = piece;
    }

    // Invisible, but it marks where a tap may place a stamp and is the parent of all stamps, so
    // their positions are in its space. Its order of 62 puts the stamps above the popcorn, which
    // has 1 to 49.
    stampArea = Sprite::create(square ? "square_box.png" : "round_box.png");
    stampArea->setPosition(196, 418);
    stampArea->setScale(0.8f);
    boxBack->addChild(stampArea, 62);
    stampArea->setOpacity(0);

    // Index 0 is unused: 1 is the square area, 2 the round one. At scale 0.65 against the stamp
    // area's 0.8, a stamp can be placed further out than it can be dragged.
    static const char* const kDragAreas[3] = {nullptr, "square_box.png", "round_box.png"};
    for (int k = 1; k <= 2; ++k) {
        Sprite* area = Sprite::create(kDragAreas[k]);
        boxBack->addChild(area, 60);
        area->setScale(0.65f);
        area->setPosition(196, 418);
        area->setOpacity(0);
        dragAreas[k] = area;
    }

    // A child of the box front, so it stays in place when BoxChange swaps the front's texture.
    boxSticker = Sprite::create("sticker_1.png");
    boxFront->addChild(boxSticker);
    boxSticker->setPosition(square ? Vec2(197, 175) : Vec2(200, 165));
    boxSticker->setVisible(false);
}

void Popcorn_Decoration::CornPosSet() {
    // The 50 distinct places of the box scene's box (the square box repeats its first place,
    // the round box its last).
    const bool square = WhichPopcorn == 1;
    const Vec2* slots = serving::boxSlots(square);
    // Piece 1 takes slot 1 of the square box but slot 0 of the round one. For the round box, piece
    // i therefore stands in slot i - 1, the slot that Random_No2[i] was recorded for.
    for (int i = 1; i <= kPieces; ++i) piecePlaces[i] = square ? slots[i] : slots[i - 1];
}

// --- Tabs and thumbnails ----------------------------------------------------------------

const std::vector<ui::Button*>& Popcorn_Decoration::thumbsOf(int tab) const {
    switch (tab) {
        case Fruit:
            return fruitThumbs;
        case Candy:
            return candyThumbs;
        case Designs:
            return designThumbs;
        default:
            return stickerThumbs;
    }
}

// Gives null for an unknown tag, and also for a tab whose list hasn't been built yet.
ui::Button* Popcorn_Decoration::thumbnail(int tab, int tag) const {
    for (ui::Button* b : thumbsOf(tab))
        if (b->getTag() == tag) return b;
    return nullptr;
}

void Popcorn_Decoration::makeThumbnails(int tab) {
    const bool square = WhichPopcorn == 1;
    const float x = thumbPanel->getContentSize().width / 2;
    // thumbsOf returns a const reference to a member of this object; the cast lets this method
    // fill that same list. A second call for a tab would add its ten buttons twice, which
    // btnAction prevents with tabLoaded.
    std::vector<ui::Button*>& thumbs = const_cast<std::vector<ui::Button*>&>(thumbsOf(tab));
    for (int k = 0; k < kThumbs; ++k) {
        std::string picture;
        int tag = k + 1;
        void (Popcorn_Decoration::*handler)(Ref*) = &Popcorn_Decoration::StickerChange;
        switch (tab) {
            case Fruit:
                picture = numbered("fruit_thumb", k + 1);
                handler = &Popcorn_Decoration::FruitChange;
                break;
            case Candy:
                picture = numbered("candy_thumb", k + 1);
                handler = &Popcorn_Decoration::CandyChange;
                break;
            case Designs:
                // Designs count from 0, because picture 0 is the one the box starts with. Their
                // tags are 0 to 9, those of the other lists 1 to 10.
                picture = numbered(square ? "square_box_thumb" : "round_box_thumb", k);
                tag = k;
                handler = &Popcorn_Decoration::BoxChange;
                break;
            default:
                picture = numbered("sticker_thumb", k + 1);
                break;
        }
        ui::Button* thumb = ui::Button::create(picture);
        thumb->setTag(tag);
        thumb->setContentSize({100, 100});
        thumb->addClickEventListener([this, handler](Ref* sender) { (this->*handler)(sender); });
        thumbList->addChild(thumb, 10, tag);
        thumb->setTag(tag);
        thumb->setPosition(x, 1000 - 100.0f * k);
        thumbs.push_back(thumb);
    }
}

void Popcorn_Decoration::btnAction(Ref* sender) {
    AudioEngine::getInstance().playEffect("button.mp3");
    const int tab = static_cast<Node*>(sender)->getTag();
    // Keeps the tag inside tabLoaded, which is indexed with tab - 1.
    if (tab < 1 || tab > 4) return;
    activeTab = tab;
    if (!tabLoaded[tab - 1]) {
        tabLoaded[tab - 1] = true;
        // addSprites has already built the sticker list, so opening its tab for the first time
        // must not build it again.
        if (tab != Stickers) makeThumbnails(tab);
    }
    // All lists share one scroll view and the same positions, so every thumbnail is hidden and
    // disabled before the chosen list is turned on.
    for (int t = 1; t <= 4; ++t)
        for (ui::Button* thumb : thumbsOf(t)) {
            thumb->setVisible(false);
            thumb->setEnabled(false);
        }
    const float x = thumbPanel->getContentSize().width / 2;
    int k = 0;
    for (ui::Button* thumb : thumbsOf(activeTab)) {
        thumb->setPosition(x, 1000 - 100.0f * k++);
        thumb->setVisible(true);
        thumb->setEnabled(true);
    }
    thumbList->scrollToTop(0.1f, false);
}

void Popcorn_Decoration::StickerChange(Ref* sender) {
    const int t = static_cast<Node*>(sender)->getTag();
    // Choosing the sticker already shown does nothing: no sound, no stars.
    if (t == currentSticker) return;
    frame::playButtonSound();
    currentSticker = t;
    boxSticker->setVisible(true);
    boxSticker->setTexture(numbered("sticker_", t));
    runAction(call([this] { DelayParticle(play::StarsAndVoice, boxSticker, centreOf(boxSticker)); }));
    countCategory(StickerUsed);
}

void Popcorn_Decoration::BoxChange(Ref* sender) {
    const int t = static_cast<Node*>(sender)->getTag();
    if (t == currentDesign) return;
    frame::playButtonSound();
    currentDesign = t;
    boxFront->setTexture(numbered(WhichPopcorn == 1 ? "square_box_" : "round_box_", t));
    runAction(call([this] { DelayParticle(play::StarsAndVoice, boxFront, centreOf(boxFront)); }));
    countCategory(DesignUsed);
}

void Popcorn_Decoration::FruitChange(Ref* sender) {
    chooseStamp(sender, currentFruit, fruitChoice);
}

void Popcorn_Decoration::CandyChange(Ref* sender) {
    chooseStamp(sender, currentCandy, candyChoice);
}

// Choosing a fruit or a candy only sets the picture the next taps stamp.
void Popcorn_Decoration::chooseStamp(Ref* sender, int& current, int& choice) {
    // No category is counted here: a fruit or candy counts only once stampAt has placed one.
    const int t = static_cast<Node*>(sender)->getTag();
    if (t == current) return;
    frame::playButtonSound();
    current = t;
    choice = t;
    ArrowMove(stampHint, designPoint(384, 655), 0, 2);
    // The hint goes after 3 seconds, or sooner when the first stamp is placed.
    stampHint->runAction(Sequence::create(DelayTime::create(3.0), Hide::create()));
}

// Counts only the first use of each category: two stickers and a fruit make 2. The fourth category
// cues the finish, and since the flags stay set, the cue can't come a second time.
void Popcorn_Decoration::countCategory(int category) {
    if (categoryUsed[category]) return;
    categoryUsed[category] = true;
    if (++usedCategories == 4) {
        usedCategories = 0;
        DelayTask(FrameCue::Finish);
    }
}

// --- Touches ----------------------------------------------------------------------------

bool Popcorn_Decoration::pickStamp(Vec2 stampPoint) {
    // Stamps are tried in the order they were placed, so where two overlap the older one is
    // picked, even if it is drawn underneath.
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (!stamps[i]->getBoundingBox().containsPoint(stampPoint)) continue;
        selectedStamp = stamps[i];
        selectedIndex = int(i);
        // Puts all stamps back on one level before raising the chosen one, so only the last one
        // picked stands out. It keeps that level after the finger lifts.
        for (Sprite* stamp : stamps) stamp->setLocalZOrder(52);
        selectedStamp->setLocalZOrder(57);
        isDraggingStamp = true;
        return true;
    }
    return false;
}

void Popcorn_Decoration::stampAt(Vec2 stampPoint) {
    TouchStatus(false);
    stampHint->setVisible(false);
    const bool fruit = activeTab == Fruit;
    Sprite* stamp = Sprite::create(fruit ? numbered("fruit_", fruitChoice) : numbered("candy_", candyChoice));
    AudioEngine::getInstance().playEffect("decoration_tap.mp3");
    // The point is in the space of stampArea, the stamp's parent.
    stamp->setPosition(stampPoint);
    stamp->setScale(0);
    stamp->setRotation(0);
    stamp->setTag(fruit ? kFruitTag : kCandyTag);
    stampArea->addChild(stamp, 52);
    stamps.push_back(stamp);
    const float angle = float(engine::random::arc4random() % 360 + 1);
    // Touches are turned back on only when the stamp has reached its full size of 0.55, after 0.35
    // seconds.
    stamp->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(0.35, 0.55f), RotateTo::create(0.35, angle)),
                         call([this] { TouchStatus(true); })));
    // Every stamp reports its category, but countCategory ignores all but the first of each kind.
    countCategory(fruit ? FruitUsed : CandyUsed);
}

void Popcorn_Decoration::takeBite(Vec2 boxPoint) {
    for (int i = 1; i <= kPieces; ++i) {
        // The pieces are hidden by now, but their bounding boxes still tell whether the touch is
        // on popcorn. The first hit ends the loop, so one touch is one bite even where pieces
        // overlap; a touch beside them all does nothing.
        if (!boxPieces[i]->getBoundingBox().containsPoint(boxPoint)) continue;
        ++bites;
        AudioEngine::getInstance().playEffect("eat_sound_effect.mp3");
        ParticleSystem* crumbs = ParticleSystem::create("biting.plist");
        crumbs->setPosition(touchPoint);
        addChild(crumbs, 14);
        // The mask has to be moved before it is drawn, or the bite would appear at the place of
        // the last one.
        mask.maskSprite->setPosition(touchPoint);
        drawTextureRendering();
        if (bites >= kBitesForCamera && !menu.nextButton->isVisible() && !cameraShown) showCamera();
        return;
    }
}

void Popcorn_Decoration::showCamera() {
    // Set before the animation starts, so that further bites can't start it again.
    cameraShown = true;
    MenuItemImage* next = menu.nextButton;
    // Next_Wait disabled and hid the button when it became the camera, so it is enabled here and
    // then shown by the sequence.
    next->setEnabled(true);
    next->runAction(Sequence::create(
        Show::create(), FadeTo::create(1.0, 255),
        call([this] { DelayParticle(play::StarsOnly, menu.nextButton, centreOf(menu.nextButton)); }),
        DelayTime::create(0.25), call([this] { onFeedBackSound(); }), call([this] { TouchStatus(true); })));
}

void Popcorn_Decoration::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    const Vec2 boxPoint = boxBack->convertToNodeSpace(touchPoint);
    const Vec2 stampPoint = stampArea->convertToNodeSpace(touchPoint);
    isDraggingStamp = false;
    // Tried first, so a touch on an existing stamp picks it up instead of placing another on top.
    const bool picked = pickStamp(stampPoint);
    switch (getPhase()) {
        case Decorating:
            if (!picked && (activeTab == Fruit || activeTab == Candy) &&
                stampArea->getBoundingBox().containsPoint(boxPoint))
                stampAt(stampPoint);
            break;
        case Eating:
            takeBite(boxPoint);
            break;
        default:
            break;
    }
}

void Popcorn_Decoration::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    const Vec2 boxPoint = boxBack->convertToNodeSpace(touchPoint);
    const Vec2 stampPoint = stampArea->convertToNodeSpace(touchPoint);
    if (!selectedStamp || !isDraggingStamp) return;
    // Outside the drag area the stamp isn't moved to the edge but stays at its last position
    // inside.
    if (!dragAreas[WhichPopcorn == 1 ? 1 : 2]->getBoundingBox().containsPoint(boxPoint)) return;
    const int kind = selectedStamp->getTag();
    if ((kind == kFruitTag && activeTab == Fruit) || (kind == kCandyTag && activeTab == Candy))
        selectedStamp->setPosition(stampPoint);
}

void Popcorn_Decoration::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
    selectedIndex = -1;
    selectedStamp = nullptr;
    isDraggingStamp = false;
}

// --- Next, the photograph and eating ----------------------------------------------------

void Popcorn_Decoration::onNextLevel(Ref*) {
    MenuItemImage* next = menu.nextButton;
    AudioEngine::getInstance().stopAllEffects();
    frame::playButtonSound();
    TouchStatus(false);
    // Ends whatever action is still running on the button, so that it can't interfere with the
    // sequence started below.
    next->stopAllActions();
    switch (getPhase()) {
        case Decorating: {
            next->setTag(Eating);
            TouchStatus(false);

            eatHint = Sprite::create("tap_to_eat.png");
            eatHint->setPosition(boxFront->getPositionX(), 1200 * scaleY);
            eatHint->setScale(minScale);
            addChild(eatHint, 12);
            eatHint->setGlobalZOrder(1);
            Sprite* ring = Sprite::create("tap_to_eat1.png");
            ring->setPosition(centreOf(eatHint));
            eatHint->addChild(ring, -1);
            ring->runAction(RepeatForever::create(RotateBy::create(5.0, 360)));
            const Vec2 at = boxFront->getPosition();
            const float bob = 30 * minScale;
            // The hint waits 0.5 seconds, moves to the box for 1.0 and bobs for three times 0.75.
            // Touches come back after these 3.75 seconds, so eating can't start while the hint
            // covers the box.
            eatHint->runAction(Sequence::create(
                DelayTime::create(0.5), call([this] { DelaySound(DecorationSound::TapToEatVoice); }),
                MoveTo::create(1.0, at), MoveTo::create(0.75, {at.x, at.y - bob}),
                MoveTo::create(0.75, {at.x, at.y + bob}), MoveTo::create(0.75, at), Hide::create(),
                call([this] { TouchStatus(true); })));

            // The list, its panel and the tabs go now, before the sequence below calls Next_Wait
            // to take the photograph.
            thumbList->setPositionX(2000 * scaleX);
            thumbPanel->setVisible(false);
            for (ui::Button* tab : tabButtons) tab->setVisible(false);

            // Next_Wait comes first and hides the button, so the two scalings run unseen and leave
            // it at minScale for its return as the camera.
            next->runAction(Sequence::create(call([this] { Next_Wait(Photograph); }),
                                             ScaleTo::create(0.2, 0.95f * minScale),
                                             ScaleTo::create(0.2, minScale), Hide::create()));
            break;
        }
        case Eating:
            // The photograph was already saved before the first bite. This press only plays the
            // camera sound and leaves after 0.5 + 0.5 = 1 second.
            AudioEngine::getInstance().playEffect("camera.mp3");
            next->setTag(Leaving);
            TouchStatus(false);
            next->runAction(Sequence::create(ScaleTo::create(0.5, 0.95f * minScale),
                                             ScaleTo::create(0.5, 1.05f * minScale),
                                             call([this] { Next_Wait(FinalScreen); })));
            break;
        default:
            break;
    }
}

void Popcorn_Decoration::Next_Wait(int n) {
    if (n == FinalScreen) {
        goNext();
        return;
    }
    if (n != Photograph) return;
    // The banner is removed before the pictures are taken, so it isn't in them. Both references
    // are cleared with it, which leaves the destructor nothing to do.
    if (Popcorn_Decorationad1) {
        Popcorn_Decorationad1->removeFromParent();
        Popcorn_Decorationad1.reset();
        banner = nullptr;
    }
    // The order matters: the first call replaces the pieces with their picture, and the second
    // then saves the whole scene.
    GeneratingRenderTexture();
    GeneratingRenderTexture2();
    MenuItemImage* next = menu.nextButton;
    next->setEnabled(false);
    next->setVisible(false);
    // The same button returns as the camera, once takeBite has counted enough bites.
    next->setNormalImage(Sprite::create("BT_camera.png"));
    next->setSelectedImage(Sprite::create("BT_camera.png"));
}

void Popcorn_Decoration::GeneratingRenderTexture() {
    // From now on the box's contents are a picture in the overlay, between the empty box
    // back and the box front.
    mask.snapshot({sceneBg, sceneBg1, boxBack});
    // Hidden only after the snapshot, which needs them in view. If they stayed visible, they would
    // show through the bites.
    stampArea->setVisible(false);
    for (int i = 1; i <= kPieces; ++i) boxPieces[i]->setVisible(false);
}

void Popcorn_Decoration::GeneratingRenderTexture2() {
    // The top menu is hidden just for the photograph and shown again below; the thumbnail panel
    // stays hidden, since decorating is over.
    menu.topMenu->setVisible(false);
    thumbPanel->setVisible(false);
    // A failed save is logged; the final screen shows its fallback picture.
    pictures::saveNodePicture(getParent() ? getParent() : this, visibleSize.width, visibleSize.height,
                              kPhotoFile, Image::Format::JPEG);
    menu.topMenu->setVisible(true);
}

void Popcorn_Decoration::goNext() {
    ScreenManager::onLastScreen();
}
