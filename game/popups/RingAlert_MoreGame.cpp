/*
 * Shows a scrolling grid of games, either from data already in memory or by downloading a document
 * and then one icon after another. On the download path init puts up a connecting screen and
 * requests the document; onCatalogueDocument builds the grid hidden, and the first icon to arrive
 * reveals it. Each icon response requests the next, with iconCounter as the position in the chain.
 * Names, links and icon textures live in globals indexed like the boxes, so a later opening can
 * build the grid without the network. AlertIndex_MoreGame must stay 200 for responses to be used.
 */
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
#include "game/frame/PopupOpeners.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/WebChain.h"

using namespace engine;

RingAlert_MoreGame* RingAlert_MoreGame::create() {
    return engine::createAutoreleased<RingAlert_MoreGame>();
}

// Limits the count to the web slots, the same bound that onwebMoreApp checks; a negative CallCount
// gives an empty grid.
int RingAlert_MoreGame::boxCount() const {
    return std::clamp(CallCount, 0, kWebSlots);
}

RingAlert_MoreGame* RingAlert_MoreGame::open(Node* screen) {
    // Set before the layer is created because init can start the download, whose callbacks test
    // for 200.
    AlertIndex_MoreGame = 200;
    RingAlert_MoreGame* catalogue = create();
    if (catalogue && screen) screen->addChild(catalogue, kZ, kTag);
    return catalogue;
}

void frame::showMoreGames(Node* screen, const std::function<void(bool)>& touchStatus) {
    RingAlert_MoreGame::showMoreGames(screen, touchStatus);
}

// The first test sends every account index other than 1 to the developer page without checking the
// connection. For index 1, being offline does nothing, and isLoadMoreGames chooses between the
// catalogue and the developer page. The caller's input is turned off only when the catalogue is
// opened, and touchStatus may be empty.
void RingAlert_MoreGame::showMoreGames(Node* screen, const std::function<void(bool)>& touchStatus) {
    if (isPlayGoogleAccountIndex != 1) {
        AdmobHelper::showMoreApps(frame::storeDeveloperLink());
        return;
    }
    if (!AdmobHelper::isInternetConnected()) return;
    if (isLoadMoreGames) {
        if (touchStatus) touchStatus(false);
        open(screen);
        return;
    }
    AdmobHelper::showMoreApps(frame::storeDeveloperLink());
}

bool RingAlert_MoreGame::init() {
    if (!Layer::init()) return false;
    const frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;
    TextureCache::instance().removeUnusedTextures();
    landscape = deviceOrientation == 1;
    // The design grid is 768 by 1024 in portrait, so landscape swaps the centre coordinates.
    if (landscape) centreX = 512, centreY = 384;

    // Everything is in memory, so the dialog appears at once. buildGrid must come first:
    // addNameLabels attaches to the boxes it creates, and popIn animates its dialogBox.
    if (isLoadedAllImageFromServer == 1) {
        buildGrid(true);
        addNameLabels();
        popIn();
        addTouchListener();
        return true;
    }
    if (AdmobHelper::isInternetConnected()) {
        addConnectingScreen();
        requestCatalogueDocument();
        return true;
    }
    isWebPosterLoaded = 2;
    frame::closePopup(this, AlertIndex_MoreGame);
    ApplicationServices::showMessageBox("Please check your internet connection and try again",
                                        "No connection to store");
    return true;
}

void RingAlert_MoreGame::addConnectingScreen() {
    // Backdrop and spinner share one layer, so removing that layer clears both. At z 15 it lies
    // above the grid, which is added later at the default z.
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

// With fromMemory false the dimmer and the box are created invisible; onGameIconResponse reads
// that invisibility as the sign that no icon has arrived yet.
void RingAlert_MoreGame::buildGrid(bool fromMemory) {
    dimSprite = Sprite::create("black_screen.png");
    dimSprite->setPosition(place(centreX, centreY));
    dimSprite->setScale(scaleX, scaleY);
    dimSprite->setOpacity(145);
    dimSprite->setVisible(fromMemory);
    addChild(dimSprite);

    dialogBox = Sprite::create(landscape ? "web_moregameAlert.png" : "web_moregameAlert1.png");
    dialogBox->setPosition(place(centreX, centreY));
    // Scale 0 is the starting point for popIn; until that runs, the box cannot be seen even when
    // it is visible.
    dialogBox->setScale(0);
    dialogBox->setVisible(fromMemory);
    addChild(dialogBox);
    Size box = dialogBox->getContentSize();

    int count = boxCount();
    // Each row of two takes 128 units. With four boxes in portrait the inner height is 256, and
    // the rows sit at y = 256 - 60 = 196 and 196 - 128 = 68.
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

    // The three lists get the same length, so index i means the same game in each; a label that
    // could not be made stays null.
    boxes.assign(count, nullptr);
    icons.assign(count, nullptr);
    labels.assign(count, nullptr);
    float y = height - (landscape ? 68.0f : 60.0f);
    for (int i = 0; i < count; ++i) {
        // y runs upwards from the bottom of the inner container, so it drops by one row at each
        // even index after the first pair.
        if (i >= 2 && i % 2 == 0) y -= 128;
        ui::Button* gameBox = ui::Button::create(landscape ? "game_box.png" : "game_box1.png");
        // The tag carries the game's index to onwebMoreApp, which uses it to look up the store
        // link.
        gameBox->setTag(i);
        gameBox->setZoomScale(0.01f);
        gameBox->setPosition(i % 2 == 0 ? (landscape ? 210.0f : 192.0f) : (landscape ? 621.0f : 560.0f), y);
        gameBox->addClickEventListener([this](Ref* sender) { onwebMoreApp(sender); });
        scrollList->addChild(gameBox);
        boxes[i] = gameBox;

        Sprite* icon = Sprite::create("web_icon.png");
        icon->setPosition(59, 59.5f);
        // Without a stored texture the icon keeps the web_icon.png placeholder, as it does on the
        // download path until its own picture arrives.
        if (fromMemory && webTexture[i]) icon->setTexture(webTexture[i]);
        gameBox->addChild(icon);
        icons[i] = icon;
    }

    // Added after the list, so the frame is drawn over boxes that scroll under its edges. Its
    // touch is disabled to let presses reach the boxes beneath; the close button comes later
    // still, to lie above the frame.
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
        // Anchored at its left edge, so a name of any length starts at x 120, to the right of the
        // icon centred at 59.
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(120, 90);
        boxes[i]->addChild(name);
        labels[i] = name;
    }
}

// Grows from 0 to 1.1 times minScale in 0.5 s, then settles at minScale in 0.2 s.
void RingAlert_MoreGame::popIn() {
    dialogBox->runAction(
        Sequence::create(ScaleTo::create(0.5, 1.1f * minScale), ScaleTo::create(0.2, minScale)));
}

void RingAlert_MoreGame::addTouchListener() {
    touchListener = frame::addTouchListener(this);
}

void RingAlert_MoreGame::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Move", touchPoint);
}

void RingAlert_MoreGame::requestCatalogueDocument() {
    webchain::DocumentChain chain;
    chain.path = webchain::kMoreGameDocumentPath;
    chain.fileName = webchain::kMoreGameDocumentFile;
    chain.tag = webchain::kDocumentTag;
    chain.receivedLine = "Http Test, dump data: ";
    chain.logPath = true;
    // Ties the request to the open catalogue: the test fails once AlertIndex_MoreGame is no longer
    // 200.
    chain.wanted = [] { return AlertIndex_MoreGame == 200; };
    // The catalogue stays where it is; a catalogue that has gone only gets the failure lines.
    chain.failed = [](Node* layer) {
        auto* self = static_cast<RingAlert_MoreGame*>(layer);
        if (!self) return;
        self->unscheduleAllCallbacks();
        if (self->connectingScreen) self->connectingScreen->removeFromParentAndCleanup(true);
        // Cleared after the removal because the member would otherwise point at a layer that may
        // be gone, and onGameIconResponse tests it.
        self->connectingScreen = nullptr;
        isWebPosterLoaded = 2;
        frame::closePopup(nullptr, AlertIndex_MoreGame, false);
    };
    chain.read = [](const std::vector<uint8_t>& document, Node* layer) {
        static_cast<RingAlert_MoreGame*>(layer)->onCatalogueDocument(document);
    };
    webchain::fetchDocument(this, std::move(chain));
}

void RingAlert_MoreGame::onCatalogueDocument(const std::vector<uint8_t>& document) {
    // The grid is built only once per layer, and hidden, since no icon has been loaded for it yet.
    if (!dialogBox) buildGrid(false);
    if (webchain::readMoreGameDocument(document.data(), document.size()) ==
        webchain::ReadResult::NoDocument) {
        frame::closePopup(this, AlertIndex_MoreGame);
        return;
    }
    // Labels wait until the document has been read; then the icon chain starts at index 0,
    // matching the initial iconCounter.
    addNameLabels();
    getProfilePictureFromServer(webStrIconURL[0].c_str());
}

void RingAlert_MoreGame::getProfilePictureFromServer(const char* url) {
    webchain::requestImage(this, url ? url : "",
                           [](Texture* texture, Node* layer) { onGameIconResponse(layer, texture); });
}

// One link of the icon chain. With CallCount 3, the first response fills slot 0, raises the
// counter to 1 and requests icon 1; the third raises it to 3, requests nothing and marks all as
// loaded. An early return requests no further icon and does not set that mark, so the chain ends
// there.
void RingAlert_MoreGame::onGameIconResponse(Node* layer, Texture* texture) {
    if (!texture) return;  // failed, or not a picture: the icon chain stops here
    if (AlertIndex_MoreGame != 200) return;
    if (!isSplash) {
        frame::closePopup(nullptr, AlertIndex_MoreGame);
        return;
    }
    auto* self = static_cast<RingAlert_MoreGame*>(layer);
    if (!self || !self->dialogBox) return;
    int k = self->iconCounter;
    // The counter must fall inside the icons built for this layer, as it indexes both that list
    // and webTexture.
    if (k < 0 || k >= int(self->icons.size())) return;
    self->icons[k]->setTexture(texture);
    // Stored in the global slot as well as in the sprite, so a later buildGrid(true) can reuse the
    // picture.
    game::holdTexture(webTexture[k], texture);
    self->iconCounter = k + 1;
    k = self->iconCounter;
    // True only for the first icon. The test must precede the setVisible calls below, or the
    // listener and the pop-in would never start.
    if (!self->dialogBox->isVisible()) {
        self->addTouchListener();
        self->popIn();
        if (self->connectingScreen) self->connectingScreen->removeFromParentAndCleanup(true);
        self->connectingScreen = nullptr;
    }
    self->dimSprite->setVisible(true);
    self->dialogBox->setVisible(true);
    if (k <= CallCount - 1) self->getProfilePictureFromServer(webStrIconURL[k].c_str());
    // Set only after the last icon is stored; init takes the value 1 as leave to build from
    // webTexture without a download.
    if (k >= CallCount) isLoadedAllImageFromServer = 1;
}

void RingAlert_MoreGame::onwebMoreApp(Ref* sender) {
    AudioEngine::getInstance().playEffect("button.mp3");
    int tag = sender ? static_cast<Node*>(sender)->getTag() : -1;
    // A missing sender gives -1 and is dropped here, so the tag is a valid slot for the link
    // table.
    if (tag < 0 || tag >= kWebSlots) return;
    webchain::openStoreLink(webStrMoregameURL[tag]);
    ENGINE_LOG("Request to: %s", webchain::forLog(webStrMoregameURL[tag]).c_str());
}

void RingAlert_MoreGame::onwebClose(Ref*) {
    AudioEngine::getInstance().playEffect("button.mp3");
    TouchStatus(false);
    // From a settled box the first step changes nothing and acts as a 0.3 s pause; the second
    // shrinks it to nothing, and the layer is closed after 0.6 s in all.
    dialogBox->runAction(Sequence::create(ScaleTo::create(0.3, minScale), ScaleTo::create(0.3, 0.0f),
                                          CallFunc::create([this] { onwebCloseDelay(); })));
}

void RingAlert_MoreGame::onwebCloseDelay() {
    isWebPosterLoaded = 2;
    frame::closePopup(this, AlertIndex_MoreGame);
}

void RingAlert_MoreGame::TouchStatus(bool on) {
    // On the download path there is no listener until the first icon arrives, hence the null
    // check.
    if (touchListener) touchListener->setEnabled(on);
}
