#include "game/popups/RingAlert.h"

#include "game/app/Globals.h"

RingAlert* RingAlert::create() {
    return engine::createAutoreleased<RingAlert>();
}

// Not built yet: gives up at once, so the opener gets its input back.
bool RingAlert::init() {
    if (!engine::Layer::init()) return false;
    RingIndex = 20;
    return true;
}
