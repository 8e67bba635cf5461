#pragma once
// The play scenes' step sounds, star bursts and praise voices.
#include <span>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace play {

// One row of a scene's step-sound table: DelaySound(n) plays `file` once or looping;
// a row without a file stops every effect.
struct SoundCue {
    int n;
    const char* file;  // null: stop all effects
    bool loop;
};

// The rows of each table, by the number DelaySound takes.
// The cooking scenes.
struct CookingSound {
    enum : int {
        OilPour = 1,          // "pour_milk.mp3", looping
        SaltShake = 2,        // "add_powder.mp3", looping
        Popping = 3,          // "Popcorn_Poppig.mp3", looping
        AddOilVoice = 4,      // "add oil.mp3"
        AddSaltVoice = 5,     // "add salt.mp3"
        AddKernelsVoice = 6,  // "add corn kernels.mp3"
        KernelPour = 7,       // "Spill corn kernal.mp3", looping
        StopAll = 99,
    };
};
// PopconePutBowl.
struct PutBowlSound {
    enum : int { MilkPour = 1, PowderPour = 2, Yogurt = 3, StopAll = 99 };
};
// PopconPutTheOtherBowl and PopconAddTheBox.
struct SpillSound {
    enum : int { KernelSpill = 1, PowderPour = 2, Yogurt = 3, StopAll = 99 };
};
// Popcorn_Decoration.
struct DecorationSound {
    enum : int { TapToEatVoice = 1, PowderPour = 2, Yogurt = 3, StopAll = 99 };
};

// What DelayParticle(n, ...) puts on a node.
enum Burst : int { StarsAndVoice = 1, StarsOnly = 2 };

// The cooking scenes' table (also the default).
extern const std::span<const SoundCue> kCookingSounds;
// PopconePutBowl.
extern const std::span<const SoundCue> kPutBowlSounds;
// PopconPutTheOtherBowl and PopconAddTheBox.
extern const std::span<const SoundCue> kSpillBowlSounds;
// Popcorn_Decoration.
extern const std::span<const SoundCue> kDecorationSounds;

// Plays the row of `table` for n (pitch 1, pan 0, gain 1); an unknown n does nothing.
void playStepSound(std::span<const SoundCue> table, int n);
// The praise voices, by index 0 to 14.
extern const std::span<const char* const> kPraiseVoices;
// One random praise voice (arc4random() % 15).
void playPraiseVoice();
// A "starSuccess.plist" burst on `parent` at `position` (local z 0, global z 1), with
// "particle.mp3". The burst leaves its parent once its last star has died. Returns it.
engine::Node* addStarBurst(engine::Node* parent, engine::Vec2 position);

}  // namespace play
