/*
 * Runs a banner strip that takes turns with the host's banner. A repeating check decides from
 * global flags and the connection which of the two is up, and also advances the rotation. The
 * rotation counters are globals, so a new banner on another screen carries on where the last one
 * stopped. The badge's opacity doubles as the sign that the strip is showing, and the touch
 * handler relies on it before it opens a store page.
 */
#include "game/popups/MyAds.h"

#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/storage/GameConfig.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/frame/PopupOpeners.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/WebChain.h"

using namespace engine;

namespace {

// Opens the store's details page of a sibling app, on the store host of `storeAppLink`.
void openDetailsPage(const char* appId) {
    const std::string host = webchain::storeHost();
    if (host.empty()) {
        ENGINE_LOG("no store host (storeAppLink is not an https link): the banner's page is not opened");
        return;
    }
    // `appId` is appended as it is, without escaping, so it must hold only characters that are
    // valid in a query.
    ApplicationServices::openURL("https://" + host + "/store/apps/details?id=" + appId);
}

}  // namespace

MyAds* MyAds::create() {
    return engine::createAutoreleased<MyAds>();
}

MyAds* frame::addBanner(Node* screen) {
    return MyAds::addTo(screen);
}

// With a null screen the banner is still made and returned, but it is attached to nothing.
MyAds* MyAds::addTo(Node* screen) {
    MyAds* ads = create();
    if (ads && screen) screen->addChild(ads, kZ, kTag);
    return ads;
}

bool MyAds::init() {
    if (!Layer::init()) return false;
    Size visible = Director::instance().getVisibleSize();
    // The design size turns with the device: 1024 by 768 in landscape, 768 by 1024 otherwise.
    bool landscape = deviceOrientation == 1;
    scaleX = visible.width / (landscape ? 1024.0f : 768.0f);
    scaleY = visible.height / (landscape ? 768.0f : 1024.0f);
    minScale = scaleX <= scaleY ? scaleX : scaleY;

    // On a 768 by 1024 portrait screen, location 1 gives (384, 973) and location 2 gives (384,
    // 50). Other combinations of the two globals leave the default position.
    Vec2 place;
    if (deviceOrientation == 1 && bannerAdLocation == 1)
        place = {512 * scaleX, 717 * scaleY};
    else if (deviceOrientation == 1 && bannerAdLocation == 2)
        place = {512 * scaleX, 50 * scaleY};
    else if (deviceOrientation == 2 && bannerAdLocation == 1)
        place = {384 * scaleX, 973 * scaleY};
    else if (deviceOrientation == 2 && bannerAdLocation == 2)
        place = {384 * scaleX, 50 * scaleY};

    block = Sprite::create(landscape ? "block_landscape.png" : "block_portraint.png");
    block->setPosition(place);
    block->setScale(scaleX, scaleY);
    block->setVisible(false);
    addChild(block);

    // The three pictures lie on the same spot; checkSchedule makes one of them visible at a time.
    // File numbers start at 1, so banners[0] holds picture 1.
    for (int i = 0; i < 3; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, AccountNo == 1 ? "banner_ad_%d.png" : "banner_ad_qvy%d.png", i + 1);
        banners[i] = Sprite::create(file);
        banners[i]->setPosition(place);
        banners[i]->setScale(minScale);
        banners[i]->setOpacity(0);
        addChild(banners[i]);
    }

    touchArea = Sprite::create("banner_touch.png");
    touchArea->setPosition(place);
    touchArea->setScale(minScale);
    touchArea->setOpacity(0);
    addChild(touchArea);

    // The badge is a child of the touch area, so 630 and 42 are in that sprite's own space and
    // scale with it.
    getItBadge = Sprite::create("BT_get_it.png");
    getItBadge->setPosition(630, 42);
    getItBadge->setOpacity(0);
    touchArea->addChild(getItBadge);
    // For other accounts the badge is moved away and shrunk to nothing, yet it must still exist:
    // its opacity goes on telling onTouchesBegan whether the strip is up.
    if (AccountNo != 1) {
        getItBadge->setPosition(6300, 420);
        getItBadge->setScale(0);
    }

    touchListener = frame::addTouchListener(this);

    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule", 0.1f);
    return true;
}

void MyAds::setBannerOpacity(uint8_t opacity) {
    for (Sprite* banner : banners) banner->setOpacity(opacity);
}

void MyAds::checkSchedule(float) {
    // This runs on each tick, so a change of AdManage takes effect within about 0.1 s.
    if (AdManage) {
        block->setVisible(false);
        getItBadge->setOpacity(0);
        setBannerOpacity(0);
        AdmobHelper::hideAd();
        return;
    }
    block->setVisible(true);
    // While the host's banner is asked for, the return comes before the counter, so the rotation
    // stands still.
    if (AdmobHelper::isInternetConnected() && !IsBannerShow) {
        AdmobHelper::showAd();
        getItBadge->setOpacity(0);
        setBannerOpacity(0);
        return;
    }
    AdmobHelper::hideAd();
    setBannerOpacity(255);
    getItBadge->setOpacity(255);
    BannerSec = BannerSec + 1;
    // BannerSec counts checks, not seconds: 60 checks of 0.1 s make 6 s. WhichGame then steps 1,
    // 2, 3 and back to 1, and the pictures follow in the order 2, 3, 1.
    if (BannerSec == 60) {
        BannerSec = 0;
        if (WhichGame == 3) WhichGame = 0;
        WhichGame = WhichGame + 1;
    }
    if (WhichGame == 1)
        BannerNo = 2;
    else if (WhichGame == 2)
        BannerNo = 3;
    else if (WhichGame == 3)
        BannerNo = 1;
    for (Sprite* banner : banners) banner->setVisible(false);
    // BannerNo keeps its earlier value when WhichGame is outside 1 to 3, so the range is tested
    // before it is used as an index.
    if (BannerNo >= 1 && BannerNo <= 3) banners[BannerNo - 1]->setVisible(true);
}

void MyAds::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Vec2 point = convertToNodeSpace(touches.front()->getLocation());
    // The bounding box is in the layer's space, hence the conversion above. A badge opacity of 0
    // means the strip is hidden, and the tap is ignored.
    if (!touchArea->getBoundingBox().containsPoint(point) || getItBadge->getOpacity() == 0) return;
    AudioEngine::getInstance().playEffect("button.mp3");
    ENGINE_LOG("Banner no is %d", BannerNo);
    if (BannerNo == 1) {
        ENGINE_LOG("Open Link 1");
        openDetailsPage("com.quenvoy.lanternmoss");
    } else if (BannerNo == 2) {
        ENGINE_LOG("Open Link 2");
        openDetailsPage("com.quenvoy.pebbleharp");
    } else if (BannerNo == 3) {
        ENGINE_LOG("Open Link3");
        openDetailsPage("com.quenvoy.copperfinch");
    }
}

void MyAds::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Vec2 world = touches.front()->getLocation();
    // The block's own space is used for the log alone; nothing else depends on this handler.
    Vec2 inBlock = block->convertToNodeSpace(world);
    ENGINE_LOG("Move: X= %f  and  Y=%f", world.x, world.y);
    ENGINE_LOG("temp: X= %f  and  Y=%f", inBlock.x, inBlock.y);
}
