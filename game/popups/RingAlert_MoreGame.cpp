#include "game/popups/RingAlert_MoreGame.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/render/Label.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/popups/WebChain.h"

using namespace engine;

RingAlert_MoreGame* RingAlert_MoreGame::create() {
    return engine::createAutoreleased<RingAlert_MoreGame>();
}

int RingAlert_MoreGame::boxCount() const {
    return std::clamp(CallCount, 0, kWebSlots);
}

bool RingAlert_MoreGame::init() {
    if (!Layer::init()) return false;
    Size visible = Director::instance().getVisibleSize();
    scaleX = visible.width / 768.0f;
    scaleY = visible.height / 1024.0f;
    minScale = scaleX <= scaleY ? scaleX : scaleY;
    TextureCache::instance().removeUnusedTextures();
    landscape = deviceOrientation == 1;
    if (landscape) centreX = 512, centreY = 384;

    if (isLoadedAllImageFromServer == 1) {
        buildGrid(true);
        addNameLabels();
        popIn();
        addTouchListener();
        return true;
    }
    if (AdmobHelper::isInternetConnected()) {
        addConnectingScreen();
        webchain::sendGet(
            this, webchain::documentUrl(webchain::kMoreGameDocumentPath), webchain::kDocumentTag,
            [](const HttpResponse& response, Node* layer) { onMoreGameResponse(layer, response); });
        return true;
    }
    unscheduleAllCallbacks();
    AlertIndex_MoreGame = 0;
    RingIndex = 20;
    isWebPosterLoaded = 2;
    webchain::resumeMainLoop();
    removeFromParentAndCleanup(true);
    ApplicationServices::showMessageBox("Please check your internet connection and try again",
                                        "No connection to store");
    return true;
}

void RingAlert_MoreGame::addConnectingScreen() {
    connectingScreen = Layer::create();
    addChild(connectingScreen, 15);
    Sprite* alert = Sprite::create("web_connecting_alert.png");
    alert->setPosition(place(centreX, centreY));
    alert->setScale(scaleX, scaleY);
    alert->setOpacity(145);
    connectingScreen->addChild(alert);
    Sprite* spinner = Sprite::create("web_progress_loading.png");
    spinner->setPosition(landscape ? place(512, 360) : place(384, 492));
    spinner->setScale(minScale);
    connectingScreen->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.5, 360)));
}

void RingAlert_MoreGame::buildGrid(bool fromMemory) {
    dimSprite = Sprite::create("black_screen.png");
    dimSprite->setPosition(place(centreX, centreY));
    dimSprite->setScale(scaleX, scaleY);
    dimSprite->setOpacity(145);
    dimSprite->setVisible(fromMemory);
    addChild(dimSprite);

    dialogBox = Sprite::create(landscape ? "web_moregameAlert.png" : "web_moregameAlert1.png");
    dialogBox->setPosition(place(centreX, centreY));
    dialogBox->setScale(0);
    dialogBox->setVisible(fromMemory);
    addChild(dialogBox);
    Size box = dialogBox->getContentSize();

    int count = boxCount();
    float height = float(count / 2 * 128);
    scrollList = ui::ScrollView::create();
    scrollList->setDirection(ui::ScrollView::Direction::Vertical);
    scrollList->setContentSize(Size(box.width, landscape ? 435.0f : 920.0f));
    scrollList->setInnerContainerSize(Size(box.width, height));
    scrollList->setPosition(0, 18);
    scrollList->setBounceEnabled(true);
    scrollList->setTouchEnabled(true);
    scrollList->setScrollBarEnabled(false);
    dialogBox->addChild(scrollList);

    boxes.assign(count, nullptr);
    icons.assign(count, nullptr);
    labels.assign(count, nullptr);
    float y = height - (landscape ? 68.0f : 60.0f);
    for (int i = 0; i < count; ++i) {
        if (i >= 2 && i % 2 == 0) y -= 128;
        ui::Button* gameBox = ui::Button::create(landscape ? "game_box.png" : "game_box1.png");
        gameBox->setTag(i);
        gameBox->setZoomScale(0.01f);
        gameBox->setPosition(i % 2 == 0 ? (landscape ? 210.0f : 192.0f) : (landscape ? 621.0f : 560.0f), y);
        gameBox->addClickEventListener([this](Ref* sender) { onwebMoreApp(sender); });
        scrollList->addChild(gameBox);
        boxes[i] = gameBox;

        Sprite* icon = Sprite::create("web_icon.png");
        icon->setPosition(59, 59.5f);
        if (fromMemory && webTexture[i]) icon->setTexture(webTexture[i]);
        gameBox->addChild(icon);
        icons[i] = icon;
    }

    frameOverlay = ui::Button::create(landscape ? "web_alert_upper.png" : "web_alert_upper1.png");
    frameOverlay->setZoomScale(0);
    frameOverlay->setTouchEnabled(false);
    frameOverlay->setPosition(landscape ? Vec2(415.5f, 338) : Vec2(box.width / 2, box.height / 2));
    dialogBox->addChild(frameOverlay);

    closeButton = ui::Button::create("web_close.png");
    closeButton->setZoomScale(0.01f);
    closeButton->setPosition(landscape ? Vec2(788, 636) : Vec2(704, 987));
    closeButton->addClickEventListener([this](Ref* sender) { onwebClose(sender); });
    dialogBox->addChild(closeButton);
}

void RingAlert_MoreGame::addNameLabels() {
    for (int i = 0; i < int(boxes.size()); ++i) {
        Label* name = Label::createWithTTF(webStrName[i], "Arial_Rounded_MT_Bold.ttf", 18);
        if (!name) continue;
        name->setTextColor(Color4B{0, 0, 0, 255});
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(120, 90);
        boxes[i]->addChild(name);
        labels[i] = name;
    }
}

void RingAlert_MoreGame::popIn() {
    dialogBox->runAction(
        Sequence::create(ScaleTo::create(0.5, 1.1f * minScale), ScaleTo::create(0.2, minScale)));
}

void RingAlert_MoreGame::addTouchListener() {
    touchListener = EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
    touchListener->onTouchesMoved = [](const std::vector<Touch*>& touches, Event*) {
        if (touches.empty()) return;
        Vec2 point = touches.front()->getLocation();
        ENGINE_LOG("Move: X= %f  and  Y=%f", point.x, point.y);
    };
    touchListener->onTouchesEnded = [](const std::vector<Touch*>&, Event*) {};
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);
}

void RingAlert_MoreGame::onMoreGameResponse(Node* layer, const HttpResponse& response) {
    if (AlertIndex_MoreGame != 200) return;
    auto* self = static_cast<RingAlert_MoreGame*>(layer);
    if (!self) return;  // the catalogue has gone: nothing of it may be touched
    if (!webchain::isDocumentResponseOk(response)) {
        webchain::logDocumentFailure(response);
        self->unscheduleAllCallbacks();
        if (self->connectingScreen) self->connectingScreen->removeFromParentAndCleanup(true);
        self->connectingScreen = nullptr;
        AlertIndex_MoreGame = 0;
        RingIndex = 20;
        isWebPosterLoaded = 2;
        return;
    }
    ENGINE_LOG("Http Test, dump data: ");
    ENGINE_LOG("\n");
    self->writeFileFromRequest(response, webchain::kMoreGameDocumentFile);
}

void RingAlert_MoreGame::writeFileFromRequest(const HttpResponse& response, const std::string& fileName) {
    documentSaveFailed = !webchain::writeDocument(response, fileName.c_str(), path);
    ENGINE_LOG("Path= %s", path.c_str());
    loadDataWithRapidJson(response);
}

void RingAlert_MoreGame::loadDataWithRapidJson(const HttpResponse& response) {
    if (AlertIndex_MoreGame != 200) return;
    if (!dialogBox) buildGrid(false);
    std::vector<uint8_t> bytes = webchain::readDocument(webchain::kMoreGameDocumentFile, path,
                                                        documentSaveFailed ? &response.data : nullptr);
    if (webchain::readMoreGameDocument(bytes.data(), bytes.size()) == webchain::ReadResult::NoDocument) {
        AlertIndex_MoreGame = 0;
        RingIndex = 20;
        webchain::resumeMainLoop();
        removeFromParentAndCleanup(true);
        return;
    }
    addNameLabels();
    getProfilePictureFromServer(webStrIconURL[0].c_str());
}

void RingAlert_MoreGame::getProfilePictureFromServer(const char* url) {
    webchain::requestImage(this, url ? url : "",
                           [](Texture* texture, Node* layer) { onGameIconResponse(layer, texture); });
}

void RingAlert_MoreGame::onGameIconResponse(Node* layer, Texture* texture) {
    if (!texture) return;  // failed, or not a picture: the icon chain stops here
    if (AlertIndex_MoreGame != 200) return;
    if (!isSplash) {
        AlertIndex_MoreGame = 0;
        RingIndex = 20;
        webchain::resumeMainLoop();
        return;
    }
    auto* self = static_cast<RingAlert_MoreGame*>(layer);
    if (!self || !self->dialogBox) return;
    int k = self->iconCounter;
    if (k < 0 || k >= int(self->icons.size())) return;
    self->icons[k]->setTexture(texture);
    game::holdTexture(webTexture[k], texture);
    self->iconCounter = k + 1;
    k = self->iconCounter;
    if (!self->dialogBox->isVisible()) {
        self->addTouchListener();
        self->popIn();
        if (self->connectingScreen) self->connectingScreen->removeFromParentAndCleanup(true);
        self->connectingScreen = nullptr;
    }
    self->dimSprite->setVisible(true);
    self->dialogBox->setVisible(true);
    if (k <= CallCount - 1) self->getProfilePictureFromServer(webStrIconURL[k].c_str());
    if (k >= CallCount) isLoadedAllImageFromServer = 1;
}

void RingAlert_MoreGame::onwebMoreApp(Ref* sender) {
    AudioEngine::getInstance().playEffect("button.mp3");
    int tag = sender ? static_cast<Node*>(sender)->getTag() : -1;
    if (tag < 0 || tag >= kWebSlots) return;
    webchain::openStoreLink(webStrMoregameURL[tag]);
    ENGINE_LOG("Request to: %s", webchain::forLog(webStrMoregameURL[tag]).c_str());
}

void RingAlert_MoreGame::onwebClose(Ref*) {
    AudioEngine::getInstance().playEffect("button.mp3");
    TouchStatus(false);
    dialogBox->runAction(Sequence::create(ScaleTo::create(0.3, minScale), ScaleTo::create(0.3, 0.0f),
                                          CallFunc::create([this] { onwebCloseDelay(); })));
}

void RingAlert_MoreGame::onwebCloseDelay() {
    RingIndex = 20;
    isWebPosterLoaded = 2;
    unscheduleAllCallbacks();
    AlertIndex_MoreGame = 0;
    webchain::resumeMainLoop();
    removeFromParentAndCleanup(true);
}

void RingAlert_MoreGame::TouchStatus(bool on) {
    if (touchListener) touchListener->setEnabled(on);
}
