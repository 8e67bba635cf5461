#include "game/popups/RingAlertExtra.h"

#include "game/app/Globals.h"

RingAlertExtra* RingAlertExtra::create() {
    return engine::createAutoreleased<RingAlertExtra>();
}

// Not built yet: gives up at once, so the opener gets its input back.
bool RingAlertExtra::init() {
    if (!engine::Layer::init()) return false;
    RingIndex = 20;
    return true;
}
