/*
 * Runs the title screen from a loading bar through a timed intro to the point where taps count. It
 * starts with input off; a timer fills the bar, removes the cover and starts the intro, whose last
 * timer sets playEnabled. Play, the title and the new-game icon are sprites tested against the
 * touch point, while the other buttons belong to splashMenu; TouchStatus switches both together.
 * Handlers that open a dialog switch input off first, and a per-frame poll can switch it on again.
 * The new-game icon needs a web document and then a picture, and its texture is kept in globals
 * for later visits.
 */
#include "game/screens/Splash.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert.h"
#include "game/popups/RingAlertExtra.h"
#include "game/popups/RingAlert_MoreGame.h"
#include "game/popups/WebChain.h"

using namespace engine;

namespace {
// Marks titleParts[3] as already blinking, so StartAction sets up the blink loop once however
// often it runs.
constexpr int kBlinkTag = 10;
// 2^32 - 1 rounds, a finite count that in practice does not run out: at 0.7 s a round, as on the
// rate button, it lasts about 95 years. Being finite, it can also end the play button's sequence.
constexpr uint32_t kLongRepeat = 4294967295u;

void playEffect(const char* file) {
    AudioEngine::getInstance().playEffect(file);
}

// Rotate to +a, 0, −a, 0, each over t seconds, forever.
Action* rocking(float degrees, float t) {
    // One full rock takes 4t: rocking(4, 0.5f) swings 4 degrees to each side in 2 s.
    return RepeatForever::create(Sequence::create(RotateTo::create(t, degrees), RotateTo::create(t, 0),
                                                  RotateTo::create(t, -degrees), RotateTo::create(t, 0)));
}
}  // namespace

Scene* Splash::createScene() {
    Scene* scene = Scene::create();
    // If no layer could be made, the scene is still returned, only empty.
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    return createAutoreleased<Splash>();
}

// The order matters. The touch listener and the menu must exist before Generatebird, which calls
// TouchStatus, and SoundChecking needs the sound button that addMenuItem makes. The loading cover
// is added within the same call, so the half-built intro does not show.
bool Splash::init() {
    if (!Layer::init()) return false;
    indexScene = 0;

    frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;
    visibleSize = f.visibleSize;

    // The title screen hides the host banner whatever isAdActive says.
    AdmobHelper::hideAd();
    AdManage = true;
    MyAds::addTo(this);

    GenerateSprite.clear();
    GenerateSprite1.clear();

    buildContent();

    touchListener = frame::addTouchListener(this);

    addMenuItem();
    SoundChecking();
    Generatebird();
    ForMoreAlert();

    // Must be set before requestNewGameIconWeb, which places the icon's frame from it.
    newGameIconPos = Vec2(643 * scaleX, 636 * scaleY);

    // Visits alternate: the online poster (counted even offline), then an interstitial.
    if (isLoadChartBoost) {
        isLoadChartBoost = false;
        AdmobHelper::loadChartBoost();
    } else {
        isLoadChartBoost = true;
        if (AdmobHelper::isInternetConnected()) {
            isSplash = true;
            RingAlert::open(this, 201);
        }
    }

    requestNewGameIconWeb();

    frame::addKeyListener(this);

    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");
    return true;
}

void Splash::buildContent() {
    background = Sprite::create("splash_bg.png");
    background->setPosition(384 * scaleX, 512 * scaleY);
    background->setScale(scaleX, scaleY);
    addChild(background);

    titleSprite = Sprite::create("title_1.png");
    titleSprite->setPosition(400 * scaleX, 850 * scaleY);
    // The title starts at scale 0 and stays unseen until startIntro grows it.
    titleSprite->setScale(0);
    addChild(titleSprite, 3);
    Size titleSize = titleSprite->getContentSize();
    for (int i = 0; i < 4; ++i) {
        titleParts[i] = Sprite::create("title_" + std::to_string(i + 2) + ".png");
        // The parts are children of the title, so their places are in the title's own units and
        // take no scaleX or scaleY; the title's scale carries over to them.
        titleParts[i]->setPosition(titleSize.width / 2, titleSize.height / 2);
        titleParts[i]->setScale(1);
        // The first part gets z 5 and is drawn over the other three.
        titleSprite->addChild(titleParts[i], i == 0 ? 5 : 0);
    }
    // Replaces the centre position given in the loop; this part turns about its own place, once
    // every 3 s.
    titleParts[2]->setPosition(136, 201);
    titleParts[2]->runAction(RepeatForever::create(RotateBy::create(3, 360)));

    const Vec2 juiceAt[2] = {{488, 417}, {689, 374}};
    for (int i = 0; i < 2; ++i) {
        juice[i] = Sprite::create("juice_" + std::to_string(i + 1) + ".png");
        juice[i]->setPosition(juiceAt[i].x * scaleX, juiceAt[i].y * scaleY);
        juice[i]->setScale(scaleX, scaleY);
        addChild(juice[i]);
    }
    const Vec2 popcornAt[2] = {{227, 446}, {330, 181}};
    for (int i = 0; i < 2; ++i) {
        popcorn[i] = Sprite::create("popcorn_" + std::to_string(i + 1) + ".png");
        popcorn[i]->setPosition(popcornAt[i].x * scaleX, popcornAt[i].y * scaleY);
        popcorn[i]->setScale(scaleX, scaleY);
        addChild(popcorn[i]);
    }

    static const char* const popFiles[5] = {"pink_pop1.png", "green_pop3.png", "purple_pop3.png",
                                            "red_pop4.png", "yellow_pop5.png"};
    static const Vec2 targets[5] = {{153, 512}, {201, 543}, {198, 479}, {260, 523}, {206, 574}};
    static const Vec2 starts[5] = {{100, -100}, {250, -100}, {370, -100}, {420, -100}, {600, -100}};
    // Each piece waits 0.5 * (k + 1) s, hops for 0.5 s and falls for 1 s. The first therefore
    // repeats every 2 s and the last every 4 s, which keeps the five out of step.
    for (int k = 0; k < 5; ++k) {
        popTarget[k] = Vec2(targets[k].x * scaleX, targets[k].y * scaleY);
        // Despite its name this is where the fall ends: y is -100, below the bottom edge. The
        // piece is then hidden and put back at popTarget.
        popStart[k] = Vec2(starts[k].x * scaleX, starts[k].y * scaleY);
        pops[k] = Sprite::create(popFiles[k]);
        pops[k]->setPosition(popTarget[k]);
        pops[k]->setScale(scaleX, scaleY);
        pops[k]->setVisible(false);
        addChild(pops[k]);
        // A hop in place, a fall off the bottom of the screen, back to the rest point.
        pops[k]->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.5 * (k + 1)), Show::create(), JumpTo::create(0.5, popTarget[k], 20, 1),
            MoveTo::create(1.0, popStart[k]), Hide::create(), Place::create(popTarget[k]))));
    }
}

// Builds the buttons in their state before the intro: play at scale 0, three items parked below
// the screen at y -500, and the info item in place but transparent. startIntro brings them in.
// Play is a plain sprite outside splashMenu, so its taps are handled in touchTargets.
void Splash::addMenuItem() {
    playButton = Sprite::create("play_1.png");
    playButton->setPosition(462 * scaleX, 286 * scaleY);
    playButton->setScale(0);
    addChild(playButton);
    Sprite* playTop = Sprite::create("play_2.png");
    // Anchored at the middle of its bottom edge, so the top part tilts about its base instead of
    // its centre.
    playTop->setAnchorPoint(Vec2(0.5f, 0));
    playTop->setPosition(95, 40);
    playButton->addChild(playTop);
    playTop->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(0.3, 6), RotateTo::create(0.3, 0),
                                               RotateTo::create(0.3, -9), RotateTo::create(0.3, 0))));

    // Makes an item with one picture for both the normal and the pressed state. The handler is a
    // member pointer, called on this screen when the item is chosen.
    auto item = [this](const char* file, void (Splash::*handler)(Ref*), float x, float y) {
        MenuItemImage* it =
            MenuItemImage::create(file, file, [this, handler](Ref* sender) { (this->*handler)(sender); });
        it->setScale(minScale);
        it->setPosition(x * scaleX, y * scaleY);
        return it;
    };
    soundButton = item("BT_Sound.png", &Splash::onSound, 301, -500);
    // Rocking changes only the rotation, so it can keep running while startIntro moves the same
    // button.
    soundButton->runAction(rocking(4, 0.5f));
    moreAppsButton = item("BT_Level_MoreApps.png", &Splash::onMoreGame, 629, -500);
    moreAppsButton->runAction(rocking(4, 0.5f));
    rateButton = item("BT_rateus_splash.png", &Splash::onRateUs, 467, -500);
    rateButton->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.5, 0.96f * minScale),
                                                          ScaleTo::create(0.2, 0.9f * minScale, minScale)),
                                         kLongRepeat));
    infoButton = item("BT_Info.png", &Splash::onSocial, 80, 60);
    infoButton->setOpacity(0);
    infoButton->runAction(rocking(8, 0.3f));

    splashMenu = Menu::create(soundButton, moreAppsButton, rateButton, infoButton);
    // With the menu at the origin, item positions are plain layer coordinates.
    splashMenu->setPosition(0, 0);
    addChild(splashMenu, 5);
}

void Splash::SoundChecking() {
    frame::SoundChecking(soundButton);
}

// Puts the loading cover over the finished screen, switches input off and starts the timer that
// fills the bar. It needs splashMenu and touchListener, which TouchStatus passes on.
void Splash::Generatebird() {
    loadingLayer = Layer::create();
    // The cover's z of 15 is above the menu (5) and the new-game frame (14), so it hides both
    // while loading.
    addChild(loadingLayer, 15);
    TouchStatus(false);

    Sprite* back = Sprite::create("loading_bg.png");
    back->setPosition(384 * scaleX, 512 * scaleY);
    back->setScale(scaleX, scaleY);
    loadingLayer->addChild(back);

    Sprite* rays = Sprite::create("loading_rays.png");
    rays->setPosition(384 * scaleX, 700 * scaleY);
    rays->setScale(minScale);
    rays->runAction(RepeatForever::create(RotateBy::create(5, 360)));
    loadingLayer->addChild(rays);

    Sprite* title = Sprite::create("loading_title.png");
    title->setPosition(384 * scaleX, 700 * scaleY);
    title->setScale(0.5f * minScale);
    title->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5, minScale, 0.95f * minScale),
                                                            ScaleTo::create(0.5, 0.95f * minScale, minScale),
                                                            ScaleTo::create(0.5, minScale))));
    loadingLayer->addChild(title);

    Sprite* barBack = Sprite::create("loadingbar_back.png");
    barBack->setPosition(384 * scaleX, 210 * scaleY);
    barBack->setScale(scaleX, scaleY);
    loadingLayer->addChild(barBack);

    loadingBar = ProgressTimer::create(Sprite::create("loadingbar_inside.png"));
    loadingBar->setType(ProgressTimer::Type::Bar);
    // The bar grows along x only, and the midpoint's x of 0 makes it fill from the left edge.
    loadingBar->setBarChangeRate(Vec2(1, 0));
    loadingBar->setMidpoint(Vec2(0, 1));
    Size backSize = barBack->getContentSize();
    loadingBar->setPosition(backSize.width / 2, backSize.height / 2);
    // The bar is a child of its back picture and takes that picture's scale, so it needs none of
    // its own.
    barBack->addChild(loadingBar);

    schedule([this](float dt) { updateLines(dt); }, "updateLines", 0.01f);
}

// Sets the bar from a tick count, not from real loading progress. With loading_Rate at 1, each
// tick would add 0.5 and a count starting from 0 would need 200 ticks. A larger rate shortens the
// wait.
void Splash::updateLines(float) {
    // Keeps a tick after the bar is full from starting the intro a second time.
    if (loadingBar->getPercentage() >= 100) return;
    ++loadTicks;
    loadingBar->setPercentage(loading_Rate / 2 * static_cast<float>(loadTicks));
    if (loadingBar->getPercentage() < 100) return;
    loadingLayer->runAction(Sequence::create(RemoveSelf::create()));
    unschedule("updateLines");
    startIntro();
}

// Timeline in seconds from here: the title grows at 0, its parts follow at 0.5, and the welcome
// voice, the rocking and the three rising buttons start at 1.0. The info item fades in from 2.0 to
// 3.0, and play spins up from 2.5 to 3.5. PlayEnable is set for 3.5 to match, so changing one of
// these delays means checking the others.
void Splash::startIntro() {
    titleSprite->runAction(Sequence::create(CallFunc::create([this] { DelaySound(1); }),
                                            EaseBounceOut::create(ScaleTo::create(0.5, scaleX, scaleY))));
    for (Sprite* part : titleParts)
        part->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([this] { DelaySound(1); }),
                                         EaseBounceOut::create(ScaleTo::create(0.5, 1))));
    runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { DelaySound(4); }),
                               CallFunc::create([this] { StartAction(1); })));
    soundButton->runAction(
        Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { DelaySound(1); }),
                         EaseBounceOut::create(MoveTo::create(0.5, {301 * scaleX, 60 * scaleY}))));
    moreAppsButton->runAction(Sequence::create(
        DelayTime::create(1.0), EaseBounceOut::create(MoveTo::create(0.5, {629 * scaleX, 60 * scaleY}))));
    rateButton->runAction(Sequence::create(
        DelayTime::create(1.0), EaseBounceOut::create(MoveTo::create(0.5, {467 * scaleX, 55 * scaleY}))));
    infoButton->runAction(Sequence::create(DelayTime::create(2.0), FadeTo::create(1.0, 255)));
    playButton->runAction(Sequence::create(
        DelayTime::create(2.5), Spawn::create(RotateBy::create(1.0, 360), ScaleTo::create(1.0, minScale)),
        Repeat::create(
            Sequence::create(ScaleTo::create(0.5, minScale, 0.9f * minScale),
                             ScaleTo::create(0.2, 0.9f * minScale, minScale), ScaleTo::create(0.2, minScale)),
            kLongRepeat)));
    scheduleOnce([this](float dt) { PlayEnable(dt); }, "PlayEnable", 3.5f);
}

// End of the intro. Besides switching input on, it sets the flag that play, the new-game icon, the
// key handler and the poster check in checkSchedule all wait for.
void Splash::PlayEnable(float) {
    TouchStatus(true);
    playEnabled = true;
}

// Rocks the title and calls itself at the end of each round; the blink of titleParts[3] is set up
// beside it in the first round only.
void Splash::StartAction(int n) {
    if (n != 1) return;
    // The title rocks in a 7.6 s loop.
    titleSprite->runAction(Sequence::create(
        DelayTime::create(0.6), RotateTo::create(2, -5), RotateTo::create(2, 5), RotateTo::create(2, 0),
        DelayTime::create(1), CallFunc::create([this] { StartAction(1); })));
    Sprite* blinker = titleParts[3];
    // Without this test each round would add another blink loop on top of the running one.
    if (blinker->getTag() == kBlinkTag) return;
    blinker->setTag(kBlinkTag);
    // One blink lasts 3 s: title_6.png for 1 s, then title_5.png for 2 s.
    blinker->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { DelayTask(7); }), DelayTime::create(1),
                         CallFunc::create([this] { DelayTask(8); }), DelayTime::create(2))));
}

// Plays a sound by number. The two voices (4 and 5) also set titleVoiceBusy and clear it through
// DelayTask(6) after 2.14 s or 1.75 s, so a tap on the title cannot start a voice over one still
// playing.
void Splash::DelaySound(int n) {
    switch (n) {
        case 1:
            playEffect("whoo_came.mp3");
            break;
        case 4:
            playEffect("welcome_splash.mp3");
            titleVoiceBusy = true;
            runAction(Sequence::create(DelayTime::create(2.14), CallFunc::create([this] { DelayTask(6); })));
            break;
        case 5:
            playEffect("title.mp3");
            titleVoiceBusy = true;
            runAction(Sequence::create(DelayTime::create(1.75), CallFunc::create([this] { DelayTask(6); })));
            break;
        default:
            break;
    }
}

// Steps that actions run at the end of a delay or pulse: 1 and 2 open a link after a button's
// pulse, 6 frees the title voice, 7 and 8 swap the blink pictures. Other numbers do nothing.
void Splash::DelayTask(int n) {
    switch (n) {
        case 1:
            // The link comes from the web service: only a page of the store is opened.
            webchain::openStoreLink(webIconLink_Stable);
            break;
        case 2:
            AdmobHelper::showMoreApps(GameConfig::getInstance().get("storeAppLink"));
            break;
        case 6:
            titleVoiceBusy = false;
            break;
        case 7:
            titleParts[3]->setTexture("title_6.png");
            break;
        case 8:
            titleParts[3]->setTexture("title_5.png");
            break;
        default:
            break;
    }
}

// Switches the listener and the menu together; switching only one would leave either the sprites
// or the menu items open to taps.
void Splash::TouchStatus(bool on) {
    frame::TouchStatus(touchListener, splashMenu, on);
}

// Runs as a per-frame poll. A poster state of 2 is left waiting until the intro is over, then
// changed to 3 so that input is switched on for it once and not on every frame.
void Splash::checkSchedule(float) {
    if (frame::takeRingIndex()) TouchStatus(true);
    if (isWebPosterLoaded == 2 && playEnabled) {
        isWebPosterLoaded = 3;
        TouchStatus(true);
    }
}

void Splash::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // Only the first touch of a group counts; the front element exists only if the list is not
    // empty.
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();  // world space (GL coordinates)
    touchTargets(touchPoint);
}

// Tests the point against each sprite in turn without stopping at the first hit, so a point inside
// two boxes triggers both. The boxes are in this layer's space and the point in world space, which
// agree as long as the layer stays at the origin and unscaled.
void Splash::touchTargets(const Vec2& point) {
    // Play.
    if (playEnabled && playButton->getBoundingBox().containsPoint(point)) {
        // From here on a late icon picture is ignored, because onNewGameIconResponse checks this
        // flag.
        isSplash = false;
        if (getChildByTag(RingAlert::kTag)) removeChildByTag(RingAlert::kTag, true);
        // Input goes off for the 0.5 s until Next_Wait, so a second tap does not start the change
        // again.
        TouchStatus(false);
        playEffect("button.mp3");
        Size size = playButton->getContentSize();
        ParticleSystem* burst = ParticleSystem::create("fW_Yellow.plist");
        burst->setPosition(size.width / 2, size.height / 2);
        playButton->addChild(burst, 500);
        playParticle = burst;
        playButton->runAction(Sequence::create(DelayTime::create(0.2), ScaleTo::create(0.2, 1.1f * minScale),
                                               ScaleTo::create(0.2, minScale)));
        scheduleOnce([this](float dt) { Next_Wait(dt); }, "Next_Wait", 0.5f);
    }
    // Title: the voice again, once the last one has ended.
    if (!titleVoiceBusy && titleSprite->getBoundingBox().containsPoint(point)) DelaySound(5);
    // New-game icon.
    if (isNewGameTextureLoaded && playEnabled && newGameFrame->isVisible() &&
        newGameFrame->getBoundingBox().containsPoint(point) && background->getNumberOfRunningActions() == 0) {
        playEffect("button.mp3");
        // An empty action used as a lock: while it runs, the background's action count is not 0
        // and neither the icon nor the rate button reacts. Its 0.3 s matches the pulse of 0.15 +
        // 0.15 s, so the link opens as the lock ends. Giving the background another action would
        // block both buttons.
        background->runAction(DelayTime::create(0.3));
        newGameFrame->runAction(Sequence::create(ScaleTo::create(0.15, 0.95f * minScale),
                                                 ScaleTo::create(0.15, minScale),
                                                 CallFunc::create([this] { DelayTask(1); })));
    }
}

void Splash::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Vec2 p = touches.front()->getLocation();
    ENGINE_LOG("Move: X= %f  and  Y=%f", static_cast<double>(p.x), static_cast<double>(p.y));
}

void Splash::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

// Setting the poster state to 3 closes the branch of checkSchedule that would switch input back on
// while the screen is being left.
void Splash::Next_Wait(float) {
    isWebPosterLoaded = 3;
    TouchStatus(false);
    ScreenManager::onLevelSelect();
    isWebPosterLoaded = 3;
}

// The stored "isSound" value decides the direction; music, button picture and setting are changed
// together so that they keep agreeing.
void Splash::onSound(Ref*) {
    frame::pressPulse(soundButton, 0.9f, 0.2f, minScale);
    frame::playButtonSound();
    AudioEngine& audio = AudioEngine::getInstance();
    SettingsStore& settings = SettingsStore::getInstance();
    if (settings.getBool("isSound")) {
        audio.pauseBackgroundMusic();
        frame::setSoundPicture(soundButton, false);
        settings.setBool("isSound", false);
    } else {
        // Unmuting here always starts the music from its beginning.
        audio.playBackgroundMusic("bg_popcorn.mp3", true);
        frame::setSoundPicture(soundButton, true);
        settings.setBool("isSound", true);
    }
}

// Opens the in-game catalogue only when the account index is 1, the device is online, the stored
// document is long enough and the server images are loaded. Being offline ends in nothing, while
// failing one of the other tests leads to the store's developer page.
void Splash::onMoreGame(Ref*) {
    frame::pressPulse(moreAppsButton, 0.9f, 0.2f, minScale);
    frame::playButtonSound();
    if (isPlayGoogleAccountIndex != 1) {
        AdmobHelper::showMoreApps(frame::storeDeveloperLink());
        return;
    }
    if (!AdmobHelper::isInternetConnected()) return;
    // A catalogue document of 15 bytes or fewer (or none) holds no games.
    if (FileUtils::getInstance().readWritableFile("moregame.json").size() <= 15) {
        AdmobHelper::showMoreApps(frame::storeDeveloperLink());
        return;
    }
    if (isLoadedAllImageFromServer == 1) {
        isLoadMoreGames = true;
        // Input is off before the catalogue opens; checkSchedule restores it when takeRingIndex
        // returns true.
        TouchStatus(false);
        RingAlert_MoreGame::open(this);
        return;
    }
    AdmobHelper::showMoreApps(frame::storeDeveloperLink());
}

void Splash::onRateUs(Ref*) {
    if (background->getNumberOfRunningActions() > 0) return;  // the 0.3 s lock
    playEffect("button.mp3");
    background->runAction(DelayTime::create(0.3));
    // The store page opens through DelayTask(2) only after the pulse has finished.
    rateButton->runAction(Sequence::create(ScaleTo::create(0.15, 1.05f * minScale),
                                           ScaleTo::create(0.15, minScale),
                                           CallFunc::create([this] { DelayTask(2); })));
}

void Splash::onSocial(Ref*) {
    infoButton->runAction(
        Sequence::create(ScaleTo::create(0.2, 1.05f * minScale), ScaleTo::create(0.2, minScale)));
    playEffect("button.mp3");
    TouchStatus(false);
    RingAlertExtra::openSocialDialog(this);
}

void Splash::onKeyReleased(KeyCode, Event*) {
    // The exit dialog needs an enabled menu and a finished intro, so a key release during loading
    // does not open it.
    if (!splashMenu->isEnabled() || !playEnabled) return;
    playEffect("button.mp3");
    AdmobHelper::isAvailAd();
    TouchStatus(false);
    RingAlertExtra::openExitDialog(this);
}

// Opens the catalogue in advance under the first two conditions that onMoreGame also tests. The
// result can be null, so it is moved away only if it was created.
void Splash::ForMoreAlert() {
    if (isPlayGoogleAccountIndex != 1 || !AdmobHelper::isInternetConnected()) return;
    TouchStatus(false);
    if (RingAlert_MoreGame* catalogue = RingAlert_MoreGame::open(this)) {
        // Out of sight: it loads the catalogue document and icons for later.
        catalogue->setPosition(50000, 6000);
        catalogue->setScale(0);
    }
}

// ---- New-game icon ----

void Splash::requestNewGameIconWeb() {
    // The frame, icon and rays are built on every visit, before it is known whether a picture will
    // come. The later steps only swap the texture and show the frame.
    newGameFrame = Sprite::create("web_New_Game_Frame.png");
    newGameFrame->setScale(minScale);
    addChild(newGameFrame, 14);
    newGameFrame->setPosition(newGameIconPos);
    newGameFrame->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.25, 0.95f * minScale), ScaleTo::create(0.25, minScale))));
    Size frameSize = newGameFrame->getContentSize();

    newGameIcon = Sprite::create("web_new_game_icon.png");
    newGameIcon->setPosition(frameSize.width / 2, frameSize.height / 2 + 13);
    // Negative z draws a child behind its parent: the icon lies behind the frame, and the rays at
    // -2 behind the icon.
    newGameFrame->addChild(newGameIcon, -1);
    // The factor is about 1.078, so a picture 255 units wide spans 275 in the frame's own space.
    newGameIcon->setScale(275.0f / 255.0f);

    newGameRays = Sprite::create("web_rays.png");
    newGameRays->setPosition(frameSize.width / 2, frameSize.height / 2);
    newGameFrame->addChild(newGameRays, -2);
    newGameRays->runAction(RepeatForever::create(RotateBy::create(4, 360)));

    // Hiding the frame hides its children too; it stays so until there is a texture to show.
    newGameFrame->setVisible(false);

    // A texture kept from an earlier visit is used directly, with no web request.
    if (isNewGameTextureLoaded && webNewGameTexture) {
        newGameFrame->setVisible(true);
        newGameIcon->setTexture(webNewGameTexture);
        return;
    }
    if (!AdmobHelper::isInternetConnected()) return;
    std::string host = GameConfig::getInstance().get("webServiceHost");
    if (host.empty()) {
        ENGINE_LOG("new-game icon: no web service host configured");
        return;
    }
    // Completions are dropped once this layer is destroyed, and do nothing once it has left
    // its parent: a late answer touches neither the screen nor the globals and files.
    webchain::DocumentChain chain;
    // The chain names the document's path and file and the function that receives its bytes; that
    // function gets the layer as a Node and casts it back to Splash.
    chain.path = webchain::kSingleGameDocumentPath;
    chain.fileName = webchain::kSingleGameDocumentFile;
    chain.whenGone = webchain::WhenGone::Drop;
    chain.read = [](const std::vector<uint8_t>& document, Node* layer) {
        static_cast<Splash*>(layer)->onSingleGameDocument(document);
    };
    webchain::fetchDocument(this, std::move(chain));
}

// Second step of the icon: unless the reader reports NoDocument, the picture is requested from
// entry 1 of the global webStrIconURL1.
void Splash::onSingleGameDocument(const std::vector<uint8_t>& document) {
    if (webchain::readSingleGameDocument(document.data(), document.size()) ==
        webchain::ReadResult::NoDocument)
        return;
    getProfilePictureFromServer(webStrIconURL1[1].c_str());
}

// A null address becomes an empty string, since a string cannot be built from a null pointer. The
// answer, good or bad, goes to onNewGameIconResponse.
void Splash::getProfilePictureFromServer(const char* url) {
    // The URL comes from the web service: anything but a plain https URL is not fetched.
    webchain::requestImage(
        this, url ? url : "",
        [](Texture* texture, Node* layer) {
            if (auto* self = static_cast<Splash*>(layer)) self->onNewGameIconResponse(texture);
        },
        webchain::WhenGone::Drop);
}

// Last step of the icon, reached with a null texture when the request gave no picture. Both checks
// come before any change, so an unwanted answer leaves the screen and the globals as they were.
void Splash::onNewGameIconResponse(Texture* texture) {
    if (!texture) return;   // failed, or not a picture: the icon stays hidden
    if (!isSplash) return;  // the title screen was left through Play since its poster visit
    newGameFrame->setVisible(true);
    newGameIcon->setTexture(texture);
    // Kept in the global so that requestNewGameIconWeb can show it on the next visit.
    game::holdTexture(webNewGameTexture, texture);
    // Set last, once the texture is in place; it also makes the icon answer taps in touchTargets.
    isNewGameTextureLoaded = true;
}
