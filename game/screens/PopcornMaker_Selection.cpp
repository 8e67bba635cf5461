#include "game/screens/PopcornMaker_Selection.h"

engine::Scene* PopcornMaker_Selection::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

PopcornMaker_Selection* PopcornMaker_Selection::create() {
    return engine::createAutoreleased<PopcornMaker_Selection>();
}

bool PopcornMaker_Selection::init() {
    return engine::Layer::init();
}
