#pragma once
// The web poster: a full-screen advertisement for one of the maker's games that rises into
// the middle of a dimmed screen; a tap on it opens the game's store page.
//
// AlertIndex 201 (the title screen, online): fetches the poster document, takes the poster
// of the current turn ("getPosterTurnIndex"), downloads its picture or reuses the saved
// "webPoster%d.png" when the link has not changed, shows it and saves it; its close
// advances the turn. AlertIndex 202 (the final screen): shows the saved picture of the
// last closed poster ("lastPosterWas") without network access. `open` adds it at z 102
// with tag 102; every close or give-up sets RingIndex = 20 and AlertIndex = 0.
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"

class RingAlert : public engine::Layer {
  public:
    static RingAlert* create();
    // The opener: AlertIndex = `selector` (201 or 202) and the poster added to `screen` at
    // z 102 with tag 102. Null, with AlertIndex back to 0, when it could not be made.
    static RingAlert* open(engine::Node* screen, int selector);
    static constexpr int kZ = 102;
    static constexpr int kTag = 102;
    bool init() override;
    const char* getDescription() const override { return "RingAlert"; }

    // The web chain: the poster document (game/popups/WebChain.h) read for the current
    // turn, then the picture.
    void requestPosterDocument();
    void onPosterDocument(const std::vector<uint8_t>& document);
    void getProfilePictureFromServer(const char* url);
    static void onPosterImageResponse(engine::Node* layer, engine::Texture* texture);

    // Saves the shown poster as the file of the turn it was read for.
    void generatePosterImage();
    void onwebClose(engine::Ref* sender);
    void onwebCloseDelay();
    void TouchStatus(bool on);

    // Touch handlers (bound by the frame's listener binding).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);

    engine::Sprite* getPoster() const { return poster; }
    engine::ui::Button* getCloseButton() const { return closeButton; }
    engine::Sprite* getDimSprite() const { return dimSprite; }
    int getMode() const { return mode; }

  private:
    void buildPoster();
    void linkCheck();
    void showPoster(engine::Texture* texture, bool save);
    void giveUp();
    // (x, y) of the grid of the orientation, times (scaleX, scaleY).
    engine::Vec2 place(float x, float y) const { return {x * scaleX, y * scaleY}; }

    float scaleX = 1, scaleY = 1, minScale = 1;
    int mode = 0;
    bool landscape = false;
    float centreX = 384, centreY = 512;
    float stop1 = 552, stop2 = 472;
    // The turn whose poster list was read; its picture is saved under this turn.
    int posterTurn = 1;
    // The downloaded picture has been saved as that turn's file.
    bool pictureSaved = false;
    bool closing = false;  // the online poster's close has begun
    engine::Sprite* poster = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Sprite* dimSprite = nullptr;
    engine::Vec2 touchPoint;
};
