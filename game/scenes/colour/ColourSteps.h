#pragma once
// The colour steps of the three coloured cooking scenes (pan, machine, popper bowl): one
// kernel bowl, `cornBowl`, comes back five times, each time holding one colour of kernels,
// and is poured into the maker in the fixed colour order green, pink, purple, red, yellow.
// Each coloured scene is its plain twin with the kernel step replaced by these five steps
// (toolStep 3 to 7) and with popcorn pictures that are recorded for the box scene.
//
// API (namespace colour):
//
// The colour table
//   kColours (5), kPieces (50), kPiecesPerColour (10), kFirstColourStep (3),
//   kLastColourStep (7), isColourStep(toolStep).
//   colourOfPiece(i)            colour 1..5 of kernel or piece i (1..50): (i − 1) / 10 + 1.
//   colourName(c)               "green" ... "yellow" for colorIndex c (1..5).
//   kernelPicture(i, n)         "<colour>_corn_piece<n>.png" for kernel i.
//   randomKernelPicture(i)      the same with n = rand() % 5 + 1 (one draw).
//   popcornPicture(i, n)        "<colour>_pop<n>.png" for piece i.
//   pilePicture(c)              "color_pile<c>.png".
//   particlePicture(c)          "<colour>_corn_piece1.png": the pour particle's texture.
//   firstKernelOf(c)            first of the ten kernels poured for colorIndex c: 1, 11, 21,
//                               31 for c = 1..4, 41 for any other value.
//
// What is written for the box scene (GenerateSprite, Random_No1; the lists are only appended
// to and written, never cleared here)
//   recordPop(p, piece)         the p-th pop of the pan and the popper: v = rand() % 4 + 1,
//                               z = rand() % 49 + 1; appends popcornPicture(p, v) to
//                               GenerateSprite, Random_No1[p] = z, `piece` gets local z z;
//                               returns the name (the caller shows it on the piece).
//   recordBuiltPopcorn(k)       the machine, when it builds popcorn sprite k: the name with
//                               rand() % 5 + 1, appended to GenerateSprite; returns it.
//   recordMachineStack(k)       the machine's popping of sprite k: z = rand() % 49 + 1,
//                               Random_No1[51 − k] = z; returns z (the sprite takes −z).
//
// The colour steps: colour::ColourSteps, one per scene, made with the scene and built from
// its addSprites with the scene's values (Form, all points in layer space except the pile
// points, which are in cornBowl's space) and its hooks:
//   formOf(maker, scene, tailCases)  the values of Maker::Pan, Maker::Machine or
//                       Maker::Popper, placed on `scene`, with the scene's tail cues (each
//                       scene passes its own: the overlay off, for the machine also the bowl's
//                       z on its way out, then its PileReset).
//   build(form, hooks)  makes, on the scene: cornBowl ("scene1_bowl_front.png" at form.start,
//                       form.bowlScale, z form.bowlZ), the five piles in it (at
//                       form.pilePoint, anchor (0.5, 0.1), scale 1.3, hidden), pourBowl
//                       ("scene1_bowl_back.png" at form.dropPoint, form.pourBowlScale, z
//                       form.pourBowlZ, rotation −60, hidden), pourParticle ("pourCorn.plist"
//                       on pourBowl at (50, 205), z −1, rotation 60, hidden, green texture) and
//                       last the "scene1_bowl_back.png" child at cornBowl's centre. The scene
//                       keeps the pointers it needs (getCornBowl() ...) and registers cornBowl
//                       as its tool with the rest point form.rest.
//   enter(toolStep)     the colour step entry (toolStep 3 to 7): cornBowl moves 0.7 s to
//                       form.rest then HandIndication; at 3 only the voice (0.5 s,
//                       AddKernelsVoice); colorIndex + 1; only that colour's pile shown; at 4 to 7
//                       the particle takes the texture of a sprite of particlePicture(colour).
//   pour()              the pour task of the current colour (T = form.pourSeconds): particle
//                       shown and KernelPour's sound; the pile slides 100 left in T (and scales to
//                       1.1 when form.pileGrows); after T the particle and pourBowl hide
//                       (StopAll); cornBowl, after T: DelayTask(n) for each of
//                       form.tailCases, stands up (0.3 s), hooks.starBurst, back to form.rest
//                       (0.5 s), 0.3 s, out to (form.start.x, form.rest.y) (0.5 s), then the
//                       next step: ToolEntry at once when form.entryEveryColour, else 0.5 s
//                       later and only below colour 5. The colour's ten kernels go through
//                       hooks.kernelFalls(i, delay), the delay growing by form.kernelStep; after
//                       the fifth colour hooks.afterLastColour (the lid) when set.
//   resetPile()         the poured pile back at form.pileReset (the scene's pile-reset case).
//   getColorIndex(), getPile(c), getCornBowl(), getPourBowl(), getPourParticle(),
//   getBowlBack(), getForm()    what the scene, its tests and its dump read.
//
// A release away from the drop zone is the play scene's own return (cornBowl goes back to
// its rest point, then HandIndication): the colour, the shown pile and the particle texture
// stay those of the current step. The drop (move and tilt, then the scene's drop cases) and
// the hints are the twin scene's.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

class PlayScene;
class CookingScene;

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace colour {

inline constexpr int kColours = 5;
inline constexpr int kPieces = 50;
inline constexpr int kPiecesPerColour = 10;
inline constexpr int kFirstColourStep = 3;
inline constexpr int kLastColourStep = kFirstColourStep + kColours - 1;

inline bool isColourStep(int toolStep) {
    return toolStep >= kFirstColourStep && toolStep <= kLastColourStep;
}
inline int colourOfPiece(int piece) {
    return (piece - 1) / kPiecesPerColour + 1;
}
const char* colourName(int colorIndex);
std::string kernelPicture(int piece, int number);
std::string randomKernelPicture(int piece);
std::string popcornPicture(int piece, int number);
std::string pilePicture(int colorIndex);
std::string particlePicture(int colorIndex);
int firstKernelOf(int colorIndex);

std::string recordPop(int p, engine::Node* piece);
std::string recordBuiltPopcorn(int k);
int recordMachineStack(int k);

// One scene's values (the points in layer space unless said otherwise).
struct Form {
    engine::Vec2 start;      // cornBowl parked off screen; it leaves to (start.x, rest.y)
    float bowlScale = 0;     // cornBowl's and pourBowl's scale
    int bowlZ = 0;           // cornBowl's z when built
    engine::Vec2 rest;       // where cornBowl waits to be picked up
    engine::Vec2 pilePoint;  // the piles in cornBowl's space
    engine::Vec2 pileReset;  // where a poured pile is put back, in cornBowl's space
    engine::Vec2 dropPoint;  // pourBowl, and where cornBowl pours from
    float pourBowlScale = 0;
    int pourBowlZ = 0;
    float pourSeconds = 0;          // T
    bool pileGrows = false;         // the pile also scales to 1.1 during the pour
    std::vector<int> tailCases;     // DelayTask cues run when the pour ends
    bool entryEveryColour = false;  // the next step comes at once after every colour
    float kernelStep = 0.1f;        // between the ten kernels of a colour
};

enum class Maker { Pan, Machine, Popper };

// The values of each coloured scene, placed for `scene` (which must be set up: its layout
// factors are read), with the scene's own pour-tail cues (Form::tailCases).
Form formOf(Maker maker, const PlayScene& scene, std::vector<int> tailCases);

struct Hooks {
    std::function<void()> starBurst;                           // the scene's star burst
    std::function<void(int kernel, float delay)> kernelFalls;  // one kernel into the maker
    std::function<void()> afterLastColour;                     // after colour 5 (may be empty)
};

class ColourSteps {
  public:
    explicit ColourSteps(CookingScene& scene) : scene(scene) {}

    void build(const Form& form, Hooks hooks);
    void enter(int toolStep);
    void pour();
    void resetPile();

    int getColorIndex() const { return colorIndex; }
    engine::Sprite* getPile(int c) const { return c >= 1 && c <= kColours ? colorPiles[c] : nullptr; }
    engine::Sprite* getCornBowl() const { return cornBowl; }
    engine::Sprite* getPourBowl() const { return pourBowl; }
    engine::ParticleSystem* getPourParticle() const { return pourParticle; }
    engine::Sprite* getBowlBack() const { return bowlBack; }
    const Form& getForm() const { return form; }

  private:
    void giveParticleColour(int c);

    CookingScene& scene;
    Form form;
    Hooks hooks;
    int colorIndex = 0;
    engine::Sprite* cornBowl = nullptr;
    engine::Sprite* colorPiles[kColours + 1] = {};
    engine::Sprite* pourBowl = nullptr;
    engine::ParticleSystem* pourParticle = nullptr;
    engine::Sprite* bowlBack = nullptr;
};

}  // namespace colour
