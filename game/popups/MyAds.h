#pragma once
#include "engine/core/Node.h"

// The current screen wants no banner at all.
extern bool AdManage;
extern int BannerSec;
extern int WhichGame;

class MyAds : public engine::Layer {
  public:
    static MyAds* create();
    bool init() override;
    const char* getDescription() const override { return "MyAds"; }
};
