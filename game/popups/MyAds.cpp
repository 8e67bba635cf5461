#include "game/popups/MyAds.h"

#include "game/app/Globals.h"

bool AdManage = false;
int BannerSec = 0;
int WhichGame = 0;

MyAds* MyAds::create() {
    return engine::createAutoreleased<MyAds>();
}

// Not built yet: an empty banner layer.
bool MyAds::init() {
    if (!engine::Layer::init()) return false;
    return true;
}
