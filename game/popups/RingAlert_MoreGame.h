#pragma once
#include "engine/core/Node.h"

class RingAlert_MoreGame : public engine::Layer {
  public:
    static RingAlert_MoreGame* create();
    bool init() override;
    const char* getDescription() const override { return "RingAlert_MoreGame"; }
};
