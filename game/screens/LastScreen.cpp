#include "game/screens/LastScreen.h"

engine::Scene* LastScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

LastScreen* LastScreen::create() {
    return engine::createAutoreleased<LastScreen>();
}

bool LastScreen::init() {
    return engine::Layer::init();
}
