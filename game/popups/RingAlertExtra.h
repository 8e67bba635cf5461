#pragma once
#include "engine/core/Node.h"

class RingAlertExtra : public engine::Layer {
  public:
    static RingAlertExtra* create();
    bool init() override;
    const char* getDescription() const override { return "RingAlertExtra"; }
};
