// The colour steps on their own: the colour table, what is written for the box scene, and the
// five colour steps played in a small play scene that uses them with the pan's values (the
// next step after a delay and never after colour 5, a growing pile, the lid after colour 5)
// and with the machine's (the next step at once after every colour).
#include <algorithm>
#include <set>

#include "cooking/CookingFixture.h"
#include "engine/core/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/scenes/colour/ColourSteps.h"
#include "game/scenes/cooking/CookingScene.h"

using engine::Vec2;

namespace {

// A maker with fifty kernels and the colour bowl. Steps 1 and 2 pass at once; 3 to 7 are
// the colour steps; the drop runs DelayTask(6), the pour; the tail cases are 9 (the bowl's
// z) and 12 (the pile reset).
class ColourScene : public CookingScene {
  public:
    static inline bool machineForm = false;  // the form the next scene is built with

    ColourScene() : CookingScene(play::FrameForm{}) {}
    const char* getDescription() const override { return "ColourScene"; }

    void DelayTask(int n) override {
        tasks.push_back(n);
        if (n == 6) colour.pour();
        if (n == 9) colour.getCornBowl()->setLocalZOrder(17);
        if (n == 12) colour.resetPile();
        PlayScene::DelayTask(n);
    }

    colour::ColourSteps colour{*this};
    engine::Sprite* maker = nullptr;
    engine::Sprite* kernels[colour::kPieces + 1] = {};
    std::vector<int> tasks;
    std::vector<int> fallen;  // kernels in the order they were poured
    int lidCalls = 0;
    int stepsAfterColours = 0;

  protected:
    void addSprites() override {
        maker = addProp(this, "scene2_pan_back.png", designPoint(284, 550), minScale, 11);
        for (int k = 1; k <= colour::kPieces; ++k) {
            kernels[k] = addProp(maker, colour::randomKernelPicture(k), {217, 236}, 1, 0);
            kernels[k]->setVisible(false);
        }
        // The pan's values, or the machine's, with this scene's pour tail: 9, the bowl's z,
        // and 12, the pile reset.
        colour::Form form =
            colour::formOf(machineForm ? colour::Maker::Machine : colour::Maker::Pan, *this, {9, 12});
        colour::Hooks hooks;
        hooks.starBurst = [this] { DelayParticle(1, maker, {100, 100}); };
        hooks.kernelFalls = [this](int k, float delay) {
            fallen.push_back(k);
            kernels[k]->runAction(
                engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
        };
        if (!machineForm) hooks.afterLastColour = [this] { ++lidCalls; };
        colour.build(form, hooks);
        addTool(colour.getCornBowl(), form.rest);
        addDropZone(designPoint(249, 679), minScale);
    }
    void enterStep(int step) override {
        if (step < colour::kFirstColourStep)
            ToolEntry();
        else if (colour::isColourStep(step))
            colour.enter(step);
        else
            ++stepsAfterColours;
    }
    void showHint(int step) override {
        if (colour::isColourStep(step)) offerTool(colour.getCornBowl(), designPoint(587, 607));
    }
    void onToolDropped(engine::Sprite* tool) override {
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.5, colour.getForm().dropPoint),
                                  engine::RotateTo::create(0.3, -60)),
            call([this] { DelayTask(6); })));
        colour.getPourBowl()->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.5), engine::Show::create()));
    }
    void goNext() override {}
};

class ColourStepsTest : public cooking_test::PlaySceneTest {
  protected:
    static void enterScene() {
        engine::Director::instance().replaceScene(PlayScene::createSceneOf<ColourScene>());
    }
    ColourScene* enterColours(bool machine) {
        ColourScene::machineForm = machine;
        scene = enter<ColourScene>(&enterScene);
        return scene;
    }
    bool waitInput() {
        return until([this] { return scene->isInputOn(); });
    }
    Vec2 dropPoint() const { return centreOf(scene->getDropZone()); }
    engine::Sprite* bowl() const { return scene->colour.getCornBowl(); }
    // Which piles are shown, as colour numbers.
    std::vector<int> shownPiles() const {
        std::vector<int> shown;
        for (int c = 1; c <= colour::kColours; ++c)
            if (scene->colour.getPile(c)->isVisible()) shown.push_back(c);
        return shown;
    }
    bool particleIs(int c) const {
        return scene->colour.getPourParticle()->getTexture() ==
               engine::TextureCache::instance().addImage(colour::particlePicture(c));
    }
    // Waits for the hint, drops the bowl and waits until the pour has ended.
    void pourColour() {
        ASSERT_TRUE(waitInput());
        drag(bowl(), dropPoint());
        const int step = scene->getToolStep();
        ASSERT_TRUE(until([&] { return scene->getToolStep() > step || bowl()->getPositionX() > 1000; }));
    }

    ColourScene* scene = nullptr;
};

TEST(ColourTable, PicturesFollowTheColourOrder) {
    EXPECT_EQ(colour::colourOfPiece(1), 1);
    EXPECT_EQ(colour::colourOfPiece(10), 1);
    EXPECT_EQ(colour::colourOfPiece(11), 2);
    EXPECT_EQ(colour::colourOfPiece(50), 5);
    EXPECT_EQ(colour::kernelPicture(23, 4), "purple_corn_piece4.png");
    EXPECT_EQ(colour::popcornPicture(41, 2), "yellow_pop2.png");
    EXPECT_EQ(colour::popcornPicture(40, 5), "red_pop5.png");
    EXPECT_EQ(colour::pilePicture(3), "color_pile3.png");
    EXPECT_EQ(colour::particlePicture(2), "pink_corn_piece1.png");
    // Colours 1 to 4 pour their own ten kernels; any other value pours the yellow ones.
    const std::pair<int, int> firsts[] = {{0, 41}, {1, 1}, {2, 11}, {3, 21}, {4, 31}, {5, 41}, {6, 41}};
    for (auto [c, first] : firsts) EXPECT_EQ(colour::firstKernelOf(c), first) << c;
}

class HandoverTest : public testing_support::GameTest {};

TEST_F(HandoverTest, PopsAreRecordedInPopOrderWithZFromOneTo49) {
    ASSERT_TRUE(GenerateSprite.empty());
    std::vector<engine::Node*> pieces;
    std::set<int> numbers;
    for (int p = 1; p <= colour::kPieces; ++p) {
        engine::Node* piece = engine::Node::create();
        piece->retain();
        pieces.push_back(piece);
        const std::string name = colour::recordPop(p, piece);
        ASSERT_EQ(GenerateSprite.size(), std::size_t(p));
        EXPECT_EQ(GenerateSprite.back(), name);
        EXPECT_EQ(Random_No1[p], piece->getLocalZOrder());
        EXPECT_GE(Random_No1[p], 1);
        EXPECT_LE(Random_No1[p], 49);
        numbers.insert(name[name.size() - 5] - '0');
    }
    for (int p = 1; p <= colour::kPieces; ++p) {
        const std::string stem = std::string(colour::colourName(colour::colourOfPiece(p))) + "_pop";
        EXPECT_EQ(GenerateSprite[p - 1].rfind(stem, 0), 0u) << p;
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4}));  // never 5
    EXPECT_EQ(Random_No1[0], 0);
    EXPECT_EQ(Random_No1[51], 0);
    for (engine::Node* piece : pieces) piece->release();
}

TEST_F(HandoverTest, TheMachineRecordsNamesWhenBuiltAndZInReverseOrder) {
    std::set<int> numbers;
    for (int k = 1; k <= colour::kPieces; ++k) {
        const std::string name = colour::recordBuiltPopcorn(k);
        EXPECT_EQ(name.rfind(std::string(colour::colourName(colour::colourOfPiece(k))) + "_pop", 0), 0u);
        numbers.insert(name[name.size() - 5] - '0');
    }
    EXPECT_EQ(GenerateSprite.size(), 50u);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5}));
    std::vector<int> drawn(52, 0);
    for (int k = 1; k <= colour::kPieces; ++k) drawn[k] = colour::recordMachineStack(k);
    for (int k = 1; k <= colour::kPieces; ++k) {
        EXPECT_EQ(Random_No1[51 - k], drawn[k]);
        EXPECT_GE(drawn[k], 1);
        EXPECT_LE(drawn[k], 49);
    }
    EXPECT_EQ(Random_No1[0], 0);
    EXPECT_EQ(Random_No1[51], 0);
}

// The five colour steps in the pan's form: each brings the bowl back with one colour, pours
// that colour's ten kernels once, and the fifth leaves the next step to the lid.
TEST_F(ColourStepsTest, FiveStepsPourTheColoursInOrderAndTheFifthLeavesTheNextStepToTheLid) {
    ASSERT_NE(enterColours(false), nullptr);
    for (int c = 1; c <= colour::kColours; ++c) {
        ASSERT_TRUE(waitInput()) << c;
        EXPECT_EQ(scene->getToolStep(), c + 2);
        EXPECT_EQ(scene->colour.getColorIndex(), c);
        EXPECT_EQ(shownPiles(), std::vector<int>{c});
        EXPECT_TRUE(particleIs(c)) << c;
        EXPECT_EQ(bowl()->getPosition().x, scene->colour.getForm().rest.x);
        engine::Sprite* pile = scene->colour.getPile(c);
        EXPECT_FLOAT_EQ(pile->getScaleX(), 1.3f);

        const std::size_t before = scene->fallen.size();
        drag(bowl(), dropPoint());
        ASSERT_TRUE(until([&] { return scene->colour.getPourParticle()->isVisible(); }, 2));
        at(now() + 0.6);
        EXPECT_LT(pile->getPositionX(), 188);  // sliding out of the bowl
        ASSERT_TRUE(until([&] { return !scene->colour.getPourParticle()->isVisible(); }, 3));
        // The ten kernels of this colour, in order, and only these.
        std::vector<int> expected;
        for (int i = 10 * c - 9; i <= 10 * c; ++i) expected.push_back(i);
        EXPECT_EQ(std::vector<int>(scene->fallen.begin() + long(before), scene->fallen.end()), expected);
        // The pile, poured once, goes back into the bowl at its reset point, at 1.1.
        ASSERT_TRUE(until([&] { return pile->getPositionY() == 100; }, 1));
        EXPECT_EQ(pile->getPositionX(), 188);
        EXPECT_FLOAT_EQ(pile->getScaleX(), 1.1f);
        EXPECT_TRUE(pile->isVisible());
    }
    // After the fifth colour the bowl leaves and no step follows; the lid's hook ran once.
    ASSERT_TRUE(until([&] { return bowl()->getPositionX() == scene->colour.getForm().start.x; }, 5));
    at(now() + 2);
    EXPECT_EQ(scene->getToolStep(), colour::kLastColourStep);
    EXPECT_EQ(scene->stepsAfterColours, 0);
    EXPECT_EQ(scene->lidCalls, 1);
    EXPECT_EQ(scene->colour.getColorIndex(), 5);
    EXPECT_EQ(scene->fallen.size(), 50u);
    EXPECT_EQ(std::count(scene->tasks.begin(), scene->tasks.end(), 12), 5);
    EXPECT_FALSE(scene->isInputOn());
}

// In the machine's form the next step comes at once after every colour, the fifth included;
// the kernels leave 0.2 s apart and the pile keeps its scale.
TEST_F(ColourStepsTest, TheMachineFormGoesOnAtOnceAfterEveryColour) {
    ASSERT_NE(enterColours(true), nullptr);
    for (int c = 1; c <= colour::kColours; ++c) {
        ASSERT_TRUE(waitInput()) << c;
        EXPECT_EQ(scene->colour.getColorIndex(), c);
        drag(bowl(), dropPoint());
        ASSERT_TRUE(until([&] { return scene->colour.getPourParticle()->isVisible(); }, 2));
        const double poured = now();
        at(poured + 1.75);
        EXPECT_FALSE(scene->kernels[10 * c]->isVisible());  // the tenth leaves at 1.8 s
        at(poured + 1.85);
        EXPECT_TRUE(scene->kernels[10 * c]->isVisible());
        // The tail: 2.2 s pour, 0.3 s stand up, 0.5 s back, 0.3 s, 0.5 s out, then at once.
        ASSERT_TRUE(until([&] { return scene->getToolStep() == c + 3; }, 5));
        EXPECT_NEAR(now() - poured, 3.8, 0.05);
        EXPECT_FLOAT_EQ(scene->colour.getPile(c)->getScaleX(), 1.3f);
    }
    EXPECT_EQ(scene->stepsAfterColours, 1);
    EXPECT_EQ(scene->lidCalls, 0);
}

// A bowl released away from the drop zone goes back to its rest point and is offered again;
// the colour, the pile and the particle texture stay those of the step.
TEST_F(ColourStepsTest, ABowlReleasedShortOfTheMakerComesBackWithItsColour) {
    ASSERT_NE(enterColours(false), nullptr);
    pourColour();
    ASSERT_TRUE(waitInput());
    ASSERT_EQ(scene->colour.getColorIndex(), 2);
    const Vec2 rest = scene->colour.getForm().rest;
    const Vec2 from = centreOf(bowl());
    drag(bowl(), {from.x - 60, from.y + 40}, 4);
    EXPECT_FALSE(scene->isInputOn());
    at(now() + 0.55);
    EXPECT_EQ(bowl()->getPosition(), rest);
    ASSERT_TRUE(waitInput());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_EQ(bowl()->getTag(), 10);
    EXPECT_EQ(scene->colour.getColorIndex(), 2);
    EXPECT_EQ(shownPiles(), std::vector<int>{2});
    EXPECT_TRUE(particleIs(2));
    EXPECT_EQ(scene->fallen.size(), 10u);
    // It can be poured again from there, still pink.
    pourColour();
    EXPECT_EQ(scene->fallen.size(), 20u);
    EXPECT_EQ(scene->fallen.back(), 20);
    ASSERT_TRUE(waitInput());
    EXPECT_EQ(scene->colour.getColorIndex(), 3);
    EXPECT_TRUE(particleIs(3));
}

}  // namespace
