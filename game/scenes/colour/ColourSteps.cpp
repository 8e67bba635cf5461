/*
 * Runs the five kernel pours of a coloured cooking scene and picks the pictures that go with them.
 * `formOf` turns a maker's design values into layer points and `build` makes the sprites from
 * them. After that `enter` and `pour` alternate, sharing `colorIndex`: `enter` raises it, and
 * `pour` reads it to choose the pile, the ten kernels and whether this is the last colour. The end
 * of a pour runs the scene's `DelayTask` cues and, except after the fifth colour of the pan and
 * popper, `ToolEntry`. The record functions store random pictures and z orders in the globals.
 */
#include "game/scenes/colour/ColourSteps.h"

#include "engine/core/Actions.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/Globals.h"
#include "game/scenes/MakerGeometry.h"
#include "game/scenes/cooking/CookingScene.h"

using namespace engine;
using play::CookingSound;

namespace colour {

namespace {

// Zero-based, while colours count from 1, so `colourName` subtracts 1.
constexpr const char* kNames[kColours] = {"green", "pink", "purple", "red", "yellow"};

constexpr float kEntrySeconds = 0.7f;
constexpr float kVoiceDelay = 0.5f;
constexpr float kStandUpSeconds = 0.3f;
constexpr float kMoveSeconds = 0.5f;
constexpr float kPauseSeconds = 0.3f;
constexpr float kNextStepDelay = 0.5f;
constexpr float kPileSlide = 100;
constexpr float kPileScale = 1.3f;
constexpr float kPouredPileScale = 1.1f;

std::string numbered(const std::string& stem, int number) {
    return stem + std::to_string(number) + ".png";
}

}  // namespace

// An index outside 1 to 5 gives the last name, so 0 and 6 both read "yellow" and the array is not
// read out of bounds.
const char* colourName(int colorIndex) {
    return colorIndex >= 1 && colorIndex <= kColours ? kNames[colorIndex - 1] : kNames[kColours - 1];
}

// Kernel 11 with number 2: (11 − 1) / 10 + 1 = 2, so "pink_corn_piece2.png".
std::string kernelPicture(int piece, int number) {
    return numbered(std::string(colourName(colourOfPiece(piece))) + "_corn_piece", number);
}

std::string randomKernelPicture(int piece) {
    return kernelPicture(piece, random::rand() % 5 + 1);
}

std::string popcornPicture(int piece, int number) {
    return numbered(std::string(colourName(colourOfPiece(piece))) + "_pop", number);
}

// The number goes in as given, without the fallback that `colourName` has, so callers must pass 1
// to 5.
std::string pilePicture(int colorIndex) {
    return numbered("color_pile", colorIndex);
}

std::string particlePicture(int colorIndex) {
    return numbered(std::string(colourName(colorIndex)) + "_corn_piece", 1);
}

// Colour 3 gives (3 − 1) · 10 + 1 = 21. Values outside 1 to 5 give 41, which matches the yellow
// fallback of `colourName`.
int firstKernelOf(int colorIndex) {
    if (colorIndex >= 1 && colorIndex < kColours) return (colorIndex - 1) * kPiecesPerColour + 1;
    return (kColours - 1) * kPiecesPerColour + 1;
}

// --- What the box scene reads ---

std::string recordPop(int p, Node* piece) {
    // Two draws, picture first and z second; swapping them changes the result for a given random
    // sequence. Pictures here run from 1 to 4, in `recordBuiltPopcorn` from 1 to 5.
    const int v = random::rand() % 4 + 1;
    const int z = random::rand() % 49 + 1;
    std::string name = popcornPicture(p, v);
    GenerateSprite.push_back(name);
    // Outside 1 to 50 the z is not stored, but the name is still appended and the piece still
    // restacked.
    if (p >= 1 && p <= kPieces) Random_No1[p] = z;
    if (piece) piece->setLocalZOrder(z);
    return name;
}

std::string recordBuiltPopcorn(int k) {
    std::string name = popcornPicture(k, random::rand() % 5 + 1);
    GenerateSprite.push_back(name);
    return name;
}

int recordMachineStack(int k) {
    const int z = random::rand() % 49 + 1;
    // Slots fill from the far end: k = 1 writes slot 50 and k = 50 writes slot 1.
    if (k >= 1 && k <= kPieces) Random_No1[kPieces + 1 - k] = z;
    return z;
}

// --- Each scene's values ---

Form formOf(Maker maker, const PlayScene& scene, std::vector<int> tailCases) {
    struct Column {
        Vec2 start;  // design point, or (x·scaleX, y·scaleY) when startOnScreenGrid
        bool startOnScreenGrid;
        float bowlScale;  // factor of minScale, for cornBowl and pourBowl
        int bowlZ;
        Vec2 rest, pilePoint, pileReset, dropPoint;
        int pourBowlZ;
        float pourSeconds;
        bool pileGrows;
        bool entryEveryColour;
        float kernelStep;
    };
    using makers::kOffScreenX;
    constexpr Vec2 panBowl = makers::pan::kRests.bowl, machineBowl = makers::machine::kRests.bowl,
                   popperBowl = makers::popper::kRests.bowl;
    // The initialisers follow the order of `Column`'s fields, so a new field needs a value at the
    // same place in all three tables. The values are unscaled; placing them on the scene happens
    // below, on each call.
    static const Column kPan{{kOffScreenX, panBowl.y},
                             false,
                             0.7f,
                             11,
                             panBowl,
                             {188, 115},
                             {188, 100},
                             {439, 817},
                             14,
                             1.3f,
                             true,
                             false,
                             0.1f};
    static const Column kMachine{{kOffScreenX, machineBowl.y},
                                 false,
                                 0.7f,
                                 15,
                                 machineBowl,
                                 {188, 110},
                                 {188, 110},
                                 {489, 935},
                                 13,
                                 2.2f,
                                 false,
                                 true,
                                 0.2f};
    static const Column kPopper{{kOffScreenX, popperBowl.y},
                                true,
                                0.8f,
                                12,
                                popperBowl,
                                {188, 115},
                                {188, 100},
                                {554, 702},
                                14,
                                1.3f,
                                false,
                                false,
                                0.1f};
    const Column& c = maker == Maker::Pan ? kPan : maker == Maker::Machine ? kMachine : kPopper;
    const auto place = [&scene](Vec2 p) { return scene.designPoint(p.x, p.y); };

    Form form;
    if (c.startOnScreenGrid) {
        const frame::Factors factors = frame::layoutFactors();
        form.start = frame::screenPoint(factors, c.start.x, c.start.y);
    } else {
        form.start = place(c.start);
    }
    form.bowlScale = form.pourBowlScale = c.bowlScale * scene.getMinScale();
    form.bowlZ = c.bowlZ;
    form.rest = place(c.rest);
    // Pile points stay unplaced because they are in the bowl's own space, which moves and scales
    // with the bowl.
    form.pilePoint = c.pilePoint;
    form.pileReset = c.pileReset;
    form.dropPoint = place(c.dropPoint);
    form.pourBowlZ = c.pourBowlZ;
    form.pourSeconds = c.pourSeconds;
    form.pileGrows = c.pileGrows;
    form.tailCases = std::move(tailCases);
    form.entryEveryColour = c.entryEveryColour;
    form.kernelStep = c.kernelStep;
    return form;
}

// --- The colour steps ---

void ColourSteps::build(const Form& f, Hooks h) {
    form = f;
    hooks = std::move(h);

    cornBowl = Sprite::create("scene1_bowl_front.png");
    cornBowl->setPosition(form.start);
    cornBowl->setScale(form.bowlScale);
    scene.addChild(cornBowl, form.bowlZ);
    for (int c = 1; c <= kColours; ++c) {
        Sprite* pile = Sprite::create(pilePicture(c));
        pile->setPosition(form.pilePoint);
        // Anchored near the base, so the pile keeps its foot in place when `pour` scales it.
        pile->setAnchorPoint({0.5f, 0.1f});
        pile->setScale(kPileScale);
        pile->setVisible(false);
        cornBowl->addChild(pile, 0);
        colorPiles[c] = pile;
    }

    pourBowl = Sprite::create("scene1_bowl_back.png");
    pourBowl->setPosition(form.dropPoint);
    pourBowl->setScale(form.pourBowlScale);
    pourBowl->setRotation(-60);
    pourBowl->setVisible(false);
    scene.addChild(pourBowl, form.pourBowlZ);
    pourParticle = ParticleSystem::create("pourCorn.plist");
    pourParticle->setPosition(50, 205);
    // Cancels the −60 tilt of the parent `pourBowl`, leaving the particle system unrotated on the
    // layer.
    pourParticle->setRotation(60);
    pourBowl->addChild(pourParticle, -1);
    pourParticle->setVisible(false);
    giveParticleColour(1);

    // Drawn over the piles: the bowl's rim.
    bowlBack = Sprite::create("scene1_bowl_back.png");
    const Size size = cornBowl->getContentSize();
    bowlBack->setPosition(size.width / 2, size.height / 2);
    // Same z as the piles, so it covers them by being added after them.
    cornBowl->addChild(bowlBack, 0);
}

// The texture of a sprite made from the colour's kernel picture; the sprite itself is never
// shown.
void ColourSteps::giveParticleColour(int c) {
    pourParticle->setTexture(Sprite::create(particlePicture(c))->getTexture());
}

void ColourSteps::enter(int toolStep) {
    if (!isColourStep(toolStep) || !cornBowl) return;
    cornBowl->runAction(Sequence::create(MoveTo::create(kEntrySeconds, form.rest),
                                         scene.call([this] { scene.HandIndication(); })));
    if (toolStep == kFirstColourStep)
        scene.runOnLayer({DelayTime::create(kVoiceDelay),
                          scene.call([this] { scene.DelaySound(CookingSound::AddKernelsVoice); })});
    // Counts calls instead of deriving the colour from `toolStep`: steps 3 to 7 give 1 to 5
    // provided `enter` runs once per step. A repeated call would skip a colour.
    colorIndex += 1;
    for (int c = 1; c <= kColours; ++c) colorPiles[c]->setVisible(false);
    if (Sprite* pile = getPile(colorIndex)) pile->setVisible(true);
    // Step 3 is left out because `build` has already set the green texture.
    if (toolStep > kFirstColourStep) giveParticleColour(colorIndex);
}

void ColourSteps::pour() {
    if (!cornBowl) return;
    const float t = form.pourSeconds;
    pourParticle->setVisible(true);
    scene.DelaySound(CookingSound::KernelPour);
    if (Sprite* pile = getPile(colorIndex)) {
        // The target is fixed when the pour starts: a pile at x 188 ends at 88.
        pile->runAction(MoveTo::create(t, {pile->getPositionX() - kPileSlide, pile->getPositionY()}));
        // From the built scale of 1.3 to 1.1, over the same time as the slide.
        if (form.pileGrows) pile->runAction(ScaleTo::create(t, kPouredPileScale));
    }
    pourParticle->runAction(Sequence::create(DelayTime::create(t), Hide::create(), scene.call([this] {
        scene.DelaySound(CookingSound::StopAll);
    })));
    pourBowl->runAction(Sequence::create(DelayTime::create(t), Hide::create()));

    // The bowl, the particle and `pourBowl` each wait `t` in a sequence of their own, so a change
    // to one wait must be made in all three.
    std::vector<FiniteTimeAction*> leave{DelayTime::create(t)};
    // The cues run in list order while the bowl is still tilted.
    for (int n : form.tailCases) leave.push_back(scene.call([this, n] { scene.DelayTask(n); }));
    leave.push_back(RotateTo::create(kStandUpSeconds, 0));
    leave.push_back(scene.call([this] {
        if (hooks.starBurst) hooks.starBurst();
    }));
    leave.push_back(MoveTo::create(kMoveSeconds, form.rest));
    leave.push_back(DelayTime::create(kPauseSeconds));
    leave.push_back(MoveTo::create(kMoveSeconds, {form.start.x, form.rest.y}));
    // The machine moves on after the fifth colour too. For the others `colorIndex` is tested now,
    // at the start of the pour, and after the fifth colour this sequence ends without `ToolEntry`.
    if (form.entryEveryColour) {
        leave.push_back(scene.call([this] { scene.ToolEntry(); }));
    } else if (colorIndex < kColours) {
        leave.push_back(DelayTime::create(kNextStepDelay));
        leave.push_back(scene.call([this] { scene.ToolEntry(); }));
    }
    cornBowl->runAction(Sequence::create(leave));

    const int first = firstKernelOf(colorIndex);
    float delay = 0;
    // With the machine's step of 0.2 the delays run from 0 to 1.8 s; with 0.1 they end at 0.9 s.
    for (int i = first; i < first + kPiecesPerColour; ++i) {
        if (hooks.kernelFalls) hooks.kernelFalls(i, delay);
        delay += form.kernelStep;
    }
    const bool lastColour = colorIndex < 1 || colorIndex >= kColours;
    // Called as the pour starts, not after `t`, so any wait is up to the hook.
    if (lastColour && hooks.afterLastColour) hooks.afterLastColour();
}

// The pour's slide (and scale) end in the same frame as the bowl's wait: they are ended here,
// at their final scale, so that the last step of the slide cannot move the reset pile.
void ColourSteps::resetPile() {
    Sprite* pile = getPile(colorIndex);
    if (!pile) return;
    pile->stopAllActions();
    if (form.pileGrows) pile->setScale(kPouredPileScale);
    pile->setPosition(form.pileReset);
}

}  // namespace colour
