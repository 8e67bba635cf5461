/*
 * Shows a web poster as a pop-up whose kind comes from the global AlertIndex: 201 fetches the
 * current turn's document and picture, 202 shows the poster saved last. The fetch runs from
 * requestPosterDocument through onPosterDocument to linkCheck, which chooses between the saved
 * picture and a download; a usable picture ends in showPoster. Settings keep a link and a cached
 * flag for each turn, and closing a 201 poster moves on to the next turn. Replies arrive later, so
 * the image handler checks AlertIndex and the layer before it acts.
 */
#include "game/popups/RingAlert.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/WebChain.h"

using namespace engine;

namespace {

// Builds the per-turn settings keys: turn 3 gives "isWebPosterLoadedInCache3". The longest format
// needs 36 bytes even for the widest int, so 48 are enough.
std::string turnKey(const char* format, int turn) {
    char key[48];
    std::snprintf(key, sizeof key, format, turn);
    return key;
}
std::string cacheKey(int turn) {
    return turnKey("isWebPosterLoadedInCache%d", turn);
}
std::string linkKey(int turn) {
    return turnKey("webPosterGameLink%d", turn);
}

// "getPosterTurnIndex", read as 1 when it is outside 1 to 5.
int currentTurn() {
    int turn = SettingsStore::getInstance().getInt("getPosterTurnIndex");
    if (webchain::isPosterTurn(turn)) return turn;
    ENGINE_LOG("getPosterTurnIndex %d is out of range; turn 1 is used", turn);
    return 1;
}

}  // namespace

RingAlert* RingAlert::create() {
    return engine::createAutoreleased<RingAlert>();
}

RingAlert* RingAlert::open(Node* screen, int selector) {
    // The selector is set before create because init reads it to choose the kind of poster. If
    // creation fails it goes back to 0, so that no pop-up counts as open.
    AlertIndex = selector;
    RingAlert* poster = create();
    if (!poster) {
        AlertIndex = 0;
        return nullptr;
    }
    if (screen) screen->addChild(poster, kZ, kTag);
    return poster;
}

bool RingAlert::init() {
    if (!Layer::init()) return false;
    TextureCache::instance().removeUnusedTextures();
    const frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;
    landscape = deviceOrientation == 1;
    if (landscape) {
        centreX = 512, centreY = 384, stop1 = 414, stop2 = 354;
    }
    // The kind is copied because closePopup sets AlertIndex to 0 while this layer may still be
    // handling taps or animations.
    mode = AlertIndex;

    if (mode == 201) {
        if (!AdmobHelper::isInternetConnected()) return true;
        // The sprite is built before the request, so it is there, hidden, when the picture
        // arrives.
        buildPoster();
        requestPosterDocument();
        return true;
    }
    if (mode == 202) {
        int n = SettingsStore::getInstance().getInt("lastPosterWas");
        // The turn is checked first, so a "lastPosterWas" outside the valid turns never becomes
        // part of a key or file name.
        bool cached = webchain::isPosterTurn(n) && SettingsStore::getInstance().getBool(cacheKey(n));
        Texture* picture = cached ? pictures::loadWritablePicture(webchain::posterFileName(n)) : nullptr;
        if (cached && !picture) {
            ENGINE_LOG("saved poster %s cannot be read; the poster cache is cleared",
                       webchain::posterFileName(n).c_str());
            // One unreadable file clears the flags of all turns, so each picture is downloaded
            // again on its next turn.
            for (int t = 1; t <= webchain::kPosterTurns; ++t)
                SettingsStore::getInstance().setBool(cacheKey(t), false);
            webPosterGameLink.clear();
        }
        if (!picture) {
            frame::closePopup(this, AlertIndex);
            return true;
        }
        buildPoster();
        showPoster(picture, false);
        return true;
    }
    ENGINE_LOG("RingAlert opened without a poster selector (%d)", mode);
    return true;
}

void RingAlert::buildPoster() {
    poster = Sprite::create(landscape ? "web_poster1.png" : "web_posterPortrait.png");
    // The poster waits hidden below the screen at y -1500, where showPoster's entry starts and the
    // 201 exit ends.
    poster->setPosition(place(centreX, -1500));
    poster->setScale(minScale);
    poster->setVisible(false);
    addChild(poster);

    closeButton = ui::Button::create("web_close.png");
    closeButton->setZoomScale(0.01f);
    // The button is a child of the poster, so this position is in the poster's own space and the
    // button moves and scales with it.
    closeButton->setPosition(landscape ? Vec2(885, 655) : Vec2(655, 885));
    closeButton->addClickEventListener([this](Ref* sender) { onwebClose(sender); });
    poster->addChild(closeButton);

    touchListener = frame::addTouchListener(this);
}

void RingAlert::requestPosterDocument() {
    webchain::DocumentChain chain;
    chain.path = webchain::kPosterDocumentPath;
    chain.fileName = webchain::kPosterDocumentFile;
    chain.tag = webchain::kDocumentTag;
    chain.logPath = true;
    // The selector tells whether a 201 poster is still open; the lambda captures nothing, so it
    // can be called after this layer has gone.
    chain.wanted = [] { return AlertIndex == 201; };
    // A poster that has gone is not closed again: only the failure lines are written.
    chain.failed = [](Node* layer) {
        if (layer) frame::closePopup(layer, AlertIndex);
    };
    chain.read = [](const std::vector<uint8_t>& document, Node* layer) {
        // The cast holds because the layer given to fetchDocument below is this RingAlert.
        static_cast<RingAlert*>(layer)->onPosterDocument(document);
    };
    webchain::fetchDocument(this, std::move(chain));
}

void RingAlert::onPosterDocument(const std::vector<uint8_t>& document) {
    // The turn is fixed here for the rest of the visit, so the link, the cached flag and the file
    // name all belong to the same turn.
    posterTurn = currentTurn();
    if (webchain::readPosterDocument(document.data(), document.size(), posterTurn) ==
        webchain::ReadResult::NoDocument) {
        // giveUp may destroy this layer, so the return must follow at once.
        giveUp();
        return;
    }
    linkCheck();
}

void RingAlert::giveUp() {
    frame::closePopup(this, AlertIndex);
}

void RingAlert::linkCheck() {
    SettingsStore& settings = SettingsStore::getInstance();
    int t = posterTurn;
    // The old link is read before the new one overwrites it; otherwise the comparison below would
    // find them equal each time.
    std::string old = settings.getString(linkKey(t));
    settings.setString(linkKey(t), webPosterGameLink);
    if (old != webPosterGameLink) {
        // The saved picture is the previous link's: the turn is not cached until the new
        // link's picture has been saved.
        settings.setBool(cacheKey(t), false);
        // If this download fails, the new link is stored but the flag stays false, so the next
        // visit to this turn finds equal links and takes the last branch to download again.
        getProfilePictureFromServer(webPosterURL.c_str());
    } else if (settings.getBool(cacheKey(t))) {
        isWebPosterLoaded = 1;
        if (Texture* picture = pictures::loadWritablePicture(webchain::posterFileName(t))) {
            showPoster(picture, false);
            return;
        }
        ENGINE_LOG("saved poster %s cannot be read; the poster cache is cleared",
                   webchain::posterFileName(t).c_str());
        for (int k = 1; k <= webchain::kPosterTurns; ++k) settings.setBool(cacheKey(k), false);
        webPosterGameLink.clear();
        // With null in place of the layer, closePopup resets the selector, signals the opener and
        // resumes the main loop, but removes nothing.
        frame::closePopup(nullptr, AlertIndex);
    } else {
        getProfilePictureFromServer(webPosterURL.c_str());
    }
}

void RingAlert::getProfilePictureFromServer(const char* url) {
    // A null address becomes an empty string. The callback captures nothing and gets the layer as
    // an argument, so it holds no pointer of its own to this object.
    webchain::requestImage(this, url ? url : "",
                           [](Texture* texture, Node* layer) { onPosterImageResponse(layer, texture); });
}

void RingAlert::onPosterImageResponse(Node* layer, Texture* texture) {
    if (!texture) return;  // failed, or not a picture: the poster stays hidden
    // A picture that arrives after the selector has changed is dropped.
    if (AlertIndex != 201) return;
    if (!isSplash) {
        frame::closePopup(nullptr, AlertIndex);
        return;
    }
    auto* self = static_cast<RingAlert*>(layer);
    // The layer can be null here, so it is tested before any member is used.
    if (!self || !self->poster) return;
    isWebPosterLoaded = 1;
    self->showPoster(texture, true);
}

void RingAlert::showPoster(Texture* texture, bool save) {
    poster->setTexture(texture);
    poster->setVisible(true);

    dimSprite = Sprite::create("black_screen.png");
    dimSprite->setScale(scaleX, scaleY);
    // At z -1 the dim sheet lies behind the poster. It fades in to 145 of 255, about 57 percent
    // opaque.
    addChild(dimSprite, -1);
    dimSprite->setOpacity(0);
    dimSprite->runAction(FadeTo::create(1.0, 145));
    dimSprite->setPosition(place(centreX, centreY));

    poster->setPosition(place(centreX, -1500));
    // The entry overshoots and settles: in landscape the poster rises to 414, drops to 354 and
    // rests at 384, taking 0.8 s in all.
    std::vector<FiniteTimeAction*> steps = {MoveTo::create(0.4, place(centreX, stop1)),
                                            MoveTo::create(0.2, place(centreX, stop2)),
                                            MoveTo::create(0.2, place(centreX, centreY))};
    // Saving is the last step of the entry, so its work does not interrupt the movement. A picture
    // that came from the cache is not saved again.
    if (save) steps.push_back(CallFunc::create([this] { generatePosterImage(); }));
    poster->runAction(Sequence::create(steps));
}

void RingAlert::generatePosterImage() {
    Texture* texture = poster ? poster->getTexture() : nullptr;
    if (!texture) return;
    Sprite* copy = Sprite::createWithTexture(texture);
    Size size = copy->getContentSize();
    // Placed at half its scaled size, the copy fills the area from the origin that is saved. A 600
    // by 800 picture at minScale 0.5 sits at (150, 200) and is saved as 300 by 400.
    copy->setPosition(size.width * minScale / 2, size.height * minScale / 2);
    copy->setScale(minScale);
    addChild(copy);
    pictureSaved =
        pictures::saveNodePicture(copy, float(int(size.width * minScale)), float(int(size.height * minScale)),
                                  webchain::posterFileName(posterTurn));
    // The copy served the saving alone; it is hidden so that it does not show on the layer.
    copy->setVisible(false);
    // Closed during the entry: the close could not mark the turn cached yet.
    if (pictureSaved && closing) SettingsStore::getInstance().setBool(cacheKey(posterTurn), true);
}

void RingAlert::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // Taps open the store for a 201 poster; one shown from the saved file (202) ignores them.
    if (mode != 201 || touches.empty() || !poster) return;
    Vec2 point = convertToNodeSpace(touches.front()->getLocation());
    if (!poster->getBoundingBox().containsPoint(point) || !poster->isVisible()) return;
    // An exit or social dialog open at the same time takes the taps.
    if (AlertIndexEx != 0) return;
    AudioEngine::getInstance().playEffect("button.mp3");
    // The link is read again from the settings, where linkCheck stored it under its turn.
    webPosterGameLink = SettingsStore::getInstance().getString(linkKey(currentTurn()));
    webchain::openStoreLink(webPosterGameLink);
    ENGINE_LOG("Request to: %s", webchain::forLog(webPosterGameLink).c_str());
}

void RingAlert::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Move", touchPoint);
}

void RingAlert::onwebClose(Ref*) {
    AudioEngine::getInstance().playEffect("button.mp3");
    // The touch listener goes off first, so a tap during the exit cannot open the store.
    TouchStatus(false);
    if (mode == 201) {
        SettingsStore& settings = SettingsStore::getInstance();
        int t = currentTurn();
        // Cached only when this visit saved the turn's picture (a picture shown from the
        // cache is cached already).
        closing = true;
        if (pictureSaved && t == posterTurn) settings.setBool(cacheKey(t), true);
        // A second click would move the turn on twice.
        closeButton->setEnabled(false);
        settings.setInt("lastPosterWas", t);
        int next = t + 1;
        // Turns run from 1 to 5: after turn 4 comes 5, and after 5 comes 1 again.
        if (next == 6) next = 1;
        settings.setInt("getPosterTurnIndex", next);
        poster->runAction(Sequence::create(
            MoveTo::create(0.3, place(centreX, stop1)), MoveTo::create(0.3, place(centreX, stop2)),
            MoveTo::create(0.4, place(centreX, -1500)), CallFunc::create([this] { onwebCloseDelay(); })));
    } else {
        // The first step holds the poster at its normal scale for 0.3 s, and the second shrinks it
        // to nothing.
        poster->runAction(Sequence::create(ScaleTo::create(0.3, minScale), ScaleTo::create(0.3, 0.0f),
                                           CallFunc::create([this] { onwebCloseDelay(); })));
    }
}

void RingAlert::onwebCloseDelay() {
    // AlertIndex is read before closePopup sets it to 0; the other order would make this test true
    // for a 202 poster too.
    if (AlertIndex != 202) isWebPosterLoaded = 2;
    frame::closePopup(this, AlertIndex);
}

void RingAlert::TouchStatus(bool on) {
    if (touchListener) touchListener->setEnabled(on);
}
