/*
 * Gives the menu screens a particle burst that cleans up after itself and a logged marker for
 * scene switches that cannot be made.
 */
#include "game/screens/MenuCommon.h"

#include "engine/core/Log.h"
#include "engine/platform/Trace.h"
#include "engine/render/ParticleSystem.h"

namespace menus {

engine::Node* addSuccessParticle(engine::Node* parent, int globalZ) {
    if (!parent) return nullptr;
    engine::ParticleSystem* burst = engine::ParticleSystem::create("success.plist");
    if (!burst) return nullptr;
    // The content size ignores the parent's scale, as do child positions, so half of it is the
    // centre at any scale.
    const engine::Size size = parent->getContentSize();
    burst->setPosition(size.width / 2, size.height / 2);
    burst->setAutoRemoveOnFinish(true);
    if (globalZ != 0) burst->setGlobalZOrder(globalZ);
    parent->addChild(burst);
    return burst;
}

void switchNotBuilt(const char* operation) {
    ENGINE_LOG("ScreenManager::%s is not built yet; staying on this screen", operation);
    engine::trace::Event("switch.notBuilt").str("operation", operation);
}

}  // namespace menus
