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
