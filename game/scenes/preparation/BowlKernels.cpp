/*
 * Supplies the shared data and small helpers with which two scenes lay out and animate loose
 * kernels. A scene picks a picture through loosePicture, puts the sprite on an entry of kBowlSlots
 * in the bowl's own space, and runs jiggle on it. The functions keep no state; jiggle draws from
 * the engine's random generator.
 */
#include "game/scenes/preparation/BowlKernels.h"

#include "engine/core/Actions.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace preparation {

// The scenes pair entries with kernels by index, so the order matters. More than 151 entries would
// not compile, but fewer would, leaving default-built points at the end.
const std::array<engine::Vec2, kBowlSlotCount> kBowlSlots = {{
    {290, 99},  {293, 99},  {224, 94},  {126, 88},  {60, 100},  {183, 91},  {261, 98},  {303, 112},
    {128, 96},  {79, 108},  {60, 124},  {147, 102}, {186, 97},  {215, 100}, {258, 99},  {291, 110},
    {143, 98},  {99, 107},  {178, 100}, {256, 101}, {324, 128}, {343, 146}, {273, 110}, {234, 105},
    {195, 108}, {155, 100}, {114, 113}, {80, 124},  {52, 139},  {38, 160},  {79, 148},  {110, 124},
    {145, 133}, {179, 132}, {177, 132}, {207, 132}, {227, 114}, {162, 107}, {141, 114}, {198, 115},
    {68, 137},  {245, 142}, {279, 140}, {254, 117}, {291, 125}, {312, 150}, {341, 165}, {106, 143},
    {131, 139}, {65, 180},  {99, 177},  {135, 175}, {165, 170}, {204, 169}, {238, 174}, {272, 180},
    {307, 182}, {287, 166}, {257, 157}, {216, 151}, {178, 146}, {112, 159}, {91, 204},  {119, 200},
    {151, 200}, {185, 196}, {224, 201}, {254, 204}, {286, 206}, {330, 206}, {326, 175}, {32, 193},
    {63, 214},  {147, 166}, {66, 172},  {206, 185}, {101, 233}, {136, 228}, {168, 229}, {205, 230},
    {239, 236}, {277, 235}, {159, 218}, {223, 219}, {96, 186},  {193, 218}, {256, 200}, {123, 212},
    {239, 137}, {188, 177}, {93, 156},  {184, 142}, {80, 205},  {169, 192}, {269, 184}, {223, 179},
    {159, 163}, {96, 141},  {57, 195},  {61, 166},  {145, 166}, {202, 139}, {292, 145}, {315, 162},
    {315, 210}, {268, 232}, {189, 245}, {152, 236}, {92, 210},  {105, 165}, {149, 144}, {244, 141},
    {304, 153}, {330, 156}, {351, 188}, {287, 196}, {218, 186}, {169, 172}, {110, 153}, {87, 139},
    {50, 170},  {34, 204},  {83, 232},  {125, 197}, {144, 157}, {151, 122}, {248, 164}, {246, 218},
    {320, 225}, {333, 177}, {289, 144}, {206, 131}, {132, 138}, {78, 143},  {43, 154},  {27, 184},
    {121, 223}, {230, 241}, {316, 241}, {257, 228}, {210, 205}, {153, 209}, {125, 191}, {80, 185},
    {153, 160}, {204, 153}, {244, 209}, {319, 185}, {347, 210}, {244, 178}, {277, 157},
}};

std::string loosePicture(int index) {
    return "scene1_corn_bow" + std::to_string(index + 1) + ".png";
}

play::FrameForm bowlForm(std::span<const play::SoundCue> sounds) {
    play::FrameForm form;
    form.kind = play::FrameKind::BowlAndBox;
    form.sounds = sounds;
    return form;
}

// Works from the content size in the node's own units, so a child placed here is centred whatever
// the parent's scale: 200 by 100 gives (100, 50).
engine::Vec2 contentCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

namespace {
double jiggleSeconds() {
    // The remainder is taken before the multiplication, so the result is 3.0 or 3.5 and nothing
    // between.
    return 3 + engine::random::rand() % 2 * 0.5;
}
}  // namespace

// JumpBy with a zero offset ends where it began and RotateTo turns to an absolute angle, so
// repeated jiggles don't drift. The Spawn lasts as long as its longer half.
engine::FiniteTimeAction* jiggle(double degrees) {
    const double jumpSeconds = jiggleSeconds();
    const double height = engine::random::rand() % 8;
    return engine::Spawn::create(engine::JumpBy::create(jumpSeconds, {0, 0}, height, 1),
                                 engine::RotateTo::create(jiggleSeconds(), degrees));
}

}  // namespace preparation
