#include "game/screens/LevelSelect.h"

engine::Scene* LevelSelect::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

LevelSelect* LevelSelect::create() {
    return engine::createAutoreleased<LevelSelect>();
}

bool LevelSelect::init() {
    return engine::Layer::init();
}
