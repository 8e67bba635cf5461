#pragma once
#include "engine/core/Node.h"

class PopcornMaker_Selection : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static PopcornMaker_Selection* create();
    bool init() override;
    const char* getDescription() const override { return "PopcornMaker_Selection"; }
};
