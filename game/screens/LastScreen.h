#pragma once
#include "engine/core/Node.h"

class LastScreen : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static LastScreen* create();
    bool init() override;
    const char* getDescription() const override { return "LastScreen"; }
};
