#pragma once
// A scene that shows what the engine draws: pictures from the placeholder set, a label,
// particles, a bar filled part way, and a full-screen render texture with a mask hole
// through which the live bowl shows.
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/ProgressTimer.h"

namespace demo {

struct DemoScene {
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::Sprite* bowl = nullptr;
    engine::Sprite* pourFront = nullptr;
    engine::Sprite* mask = nullptr;
    engine::Sprite* fill = nullptr;
    engine::ProgressTimer* bar = nullptr;
    engine::Label* title = nullptr;
    engine::ParticleSystem* salt = nullptr;
    engine::ParticleSystem* pour = nullptr;
    engine::RenderTexture* overlay = nullptr;
    engine::Sprite* sceneBg = nullptr;
    engine::Sprite* sceneBg1 = nullptr;
    float fillFraction = 0.6f;

    // Builds the scene (not yet running).
    void build() {
        using namespace engine;
        Size vs = Director::instance().getVisibleSize();
        float sx = vs.width / 768, sy = vs.height / 1024, m = std::min(sx, sy);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        sceneBg = Sprite::create("scene_bg.png");
        sceneBg->setPosition(384 * sx, 512 * sy);
        sceneBg->setScale(sx, sy);
        layer->addChild(sceneBg, 0);
        sceneBg1 = Sprite::create("scene_bg1.png");
        sceneBg1->setPosition(384 * sx, 339 * sy);
        sceneBg1->setScale(sx, sy);
        layer->addChild(sceneBg1, 1);

        // The bowl the overlay hides except at its mouth.
        bowl = Sprite::create("scene1_bowl1_back.png");
        bowl->setPosition(250 * sx, 600 * sy);
        bowl->setScale(0.8f * m);
        bowl->setRotation(-60);
        layer->addChild(bowl, 12);
        mask = Sprite::create("black_image.png");
        mask->setPosition(bowl->getPosition());
        mask->setScale(0.8f * m);
        mask->setRotation(-60);
        mask->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
        layer->addChild(mask, -50);
        overlay = RenderTexture::create(vs.width, vs.height);
        overlay->setPosition(vs.width / 2, vs.height / 2);
        overlay->setVisible(false);
        layer->addChild(overlay, 10);

        auto* pan = Sprite::create("scene2_pan_back.png");
        pan->setPosition(450 * sx, 300 * sy);
        pan->setScale(m);
        layer->addChild(pan, 11);
        for (int i = 0; i < 8; ++i) {
            auto* piece = Sprite::create(i % 2 ? "normal_popcorn_1.png" : "pink_pop2.png");
            piece->setPosition(150 + float(i) * 40, 140 + float(i % 3) * 30);
            piece->setRotation(float(i) * 30);
            pan->addChild(piece);
        }
        auto* shaker = Sprite::create("scene3_salt1.png");
        shaker->setPosition(620 * sx, 640 * sy);
        shaker->setScale(m);
        shaker->setRotation(-120);
        layer->addChild(shaker, 13);
        salt = ParticleSystem::create("sw_salt_d1.plist");
        salt->setPosition(61, 180);
        salt->setRotation(160);
        shaker->addChild(salt);
        pour = ParticleSystem::create("pourCorn.plist");
        pour->setPosition(50, 205);
        pour->setRotation(60);
        pour->setTexture(Sprite::create("green_corn_piece1.png")->getTexture());
        // The bowl's front, drawn over the overlay with the kernels pouring from its mouth.
        pourFront = Sprite::create("scene1_bowl1_front.png");
        pourFront->setPosition(bowl->getPosition());
        pourFront->setScale(0.8f * m);
        pourFront->setRotation(-60);
        pourFront->addChild(pour, -1);
        layer->addChild(pourFront, 14);

        auto* back = Sprite::create("loadingbar_back.png");
        back->setPosition(384 * sx, 120 * sy);
        back->setScale(m);
        layer->addChild(back, 20);
        // The bar progress timer fills from the left: midpoint (0, 1), change rate (1, 0).
        bar = ProgressTimer::create(Sprite::create("loadingbar_inside.png"));
        bar->setMidpoint({0, 1});
        bar->setBarChangeRate({1, 0});
        bar->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
        back->addChild(bar);
        fill = bar->getSprite();
        setFill(fillFraction);

        title = Label::createWithTTF("Popcorn Maker", "Arial_Rounded_MT_Bold.ttf", 56 * m);
        title->setTextColor({220, 40, 60, 255});
        title->setPosition(384 * sx, 930 * sy);
        layer->addChild(title, 30);
    }

    // Fills the bar from the left (the bar progress timer's midpoint (0, 1), change (1, 0)).
    void setFill(float fraction) {
        fillFraction = fraction;
        bar->setPercentage(fraction * 100);
    }

    // The mask overlay: snapshot of the backgrounds and the bowl, a hole at the bowl's
    // mouth, and the live bowl moved under it.
    void overlayOn() {
        using namespace engine;
        Renderer* renderer = Renderer::current();
        overlay->setVisible(true);
        overlay->clear(0, 0, 0, 1);
        overlay->begin();
        overlay->visitNode(sceneBg);
        overlay->visitNode(sceneBg1);
        overlay->visitNode(bowl);
        overlay->end();
        overlay->begin();
        if (renderer) renderer->setColorMask(false, false, false, true);
        overlay->visitNode(mask);
        if (renderer) renderer->setColorMask(true, true, true, true);
        overlay->end();
        bowl->setLocalZOrder(1);
        // The live bowl changes colour: only the hole shows it.
        bowl->setColor({150, 255, 150});
    }
};

}  // namespace demo
