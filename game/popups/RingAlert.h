#pragma once
#include "engine/core/Node.h"

class RingAlert : public engine::Layer {
  public:
    static RingAlert* create();
    bool init() override;
    const char* getDescription() const override { return "RingAlert"; }
};
