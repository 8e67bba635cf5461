/*
 * Builds a one-shot particle burst in the middle of a given node, checking the parent before the
 * effect is loaded, so a null parent costs nothing.
 */
#include "game/screens/MenuCommon.h"

#include "engine/render/ParticleSystem.h"

namespace menus {

engine::Node* addSuccessParticle(engine::Node* parent, int globalZ) {
    if (!parent) return nullptr;
    engine::ParticleSystem* burst = engine::ParticleSystem::create("success.plist");
    if (!burst) return nullptr;
    const engine::Size size = parent->getContentSize();
    burst->setPosition(size.width / 2, size.height / 2);
    burst->setAutoRemoveOnFinish(true);
    if (globalZ != 0) burst->setGlobalZOrder(globalZ);
    parent->addChild(burst);
    return burst;
}

}  // namespace menus
