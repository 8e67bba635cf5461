#include "game/screens/Splash.h"

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    return engine::createAutoreleased<Splash>();
}

bool Splash::init() {
    return engine::Layer::init();
}
