#include "game/popups/RingAlert_MoreGame.h"

#include "game/app/Globals.h"

RingAlert_MoreGame* RingAlert_MoreGame::create() {
    return engine::createAutoreleased<RingAlert_MoreGame>();
}

// Not built yet: gives up at once, so the opener gets its input back.
bool RingAlert_MoreGame::init() {
    if (!engine::Layer::init()) return false;
    RingIndex = 20;
    return true;
}
