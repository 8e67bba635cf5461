#pragma once
#include "engine/core/Node.h"

class LevelSelect : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static LevelSelect* create();
    bool init() override;
    const char* getDescription() const override { return "LevelSelect"; }
};
