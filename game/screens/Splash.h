#pragma once
#include "engine/core/Node.h"

class Splash : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;
    const char* getDescription() const override { return "Splash"; }
};
