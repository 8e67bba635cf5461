/*
 * Plays the sounds and star bursts of the play scenes from fixed tables. A scene passes its own
 * table and a step number to playStepSound, which finds the matching row and either plays its file
 * or stops all effects. Praise voices and bursts need no table from the caller.
 */
#include "game/frame/StepEffects.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"

namespace play {

namespace {
// Rows are found by their number, not their position, so their order is free. The same number
// means different things in different tables: 1 is OilPour here but KernelSpill in kSpillBowl.
constexpr SoundCue kCooking[] = {
    {CookingSound::OilPour, "pour_milk.mp3", true},
    {CookingSound::SaltShake, "add_powder.mp3", true},
    {CookingSound::Popping, "Popcorn_Poppig.mp3", true},
    {CookingSound::AddOilVoice, "add oil.mp3", false},
    {CookingSound::AddSaltVoice, "add salt.mp3", false},
    {CookingSound::AddKernelsVoice, "add corn kernels.mp3", false},
    {CookingSound::KernelPour, "Spill corn kernal.mp3", true},
    {CookingSound::StopAll, nullptr, false},
};
constexpr SoundCue kPutBowl[] = {
    {PutBowlSound::MilkPour, "pour_milk.mp3", true},
    {PutBowlSound::PowderPour, "add_powder.mp3", true},
    {PutBowlSound::Yogurt, "yogurt.mp3", false},
    {PutBowlSound::StopAll, nullptr, false},
};
constexpr SoundCue kSpillBowl[] = {
    {SpillSound::KernelSpill, "Spill corn kernal.mp3", true},
    {SpillSound::PowderPour, "add_powder.mp3", true},
    {SpillSound::Yogurt, "yogurt.mp3", false},
    {SpillSound::StopAll, nullptr, false},
};
constexpr SoundCue kDecoration[] = {
    {DecorationSound::TapToEatVoice, "tap to eat.mp3", false},
    {DecorationSound::PowderPour, "add_powder.mp3", true},
    {DecorationSound::Yogurt, "yogurt.mp3", false},
    {DecorationSound::StopAll, nullptr, false},
};
// These strings are file names, so their spelling has to match the sound files exactly.
constexpr const char* kVoices[] = {
    "awesome.mp3",   "fantastic.mp3", "how ameing.mp3", "have a so much fun.mp3", "impressive.mp3",
    "nice work.mp3", "perfect.mp3",   "thank you.mp3",  "wonderful.mp3",          "superb.mp3",
    "very good.mp3", "well done.mp3", "nice going.mp3", "mind blowing.mp3",       "marvelous.mp3",
};
}  // namespace

// The spans view the arrays above without copying them; the arrays have static storage, so the
// views stay valid for the whole run.
const std::span<const SoundCue> kCookingSounds{kCooking};
const std::span<const SoundCue> kPutBowlSounds{kPutBowl};
const std::span<const SoundCue> kSpillBowlSounds{kSpillBowl};
const std::span<const SoundCue> kDecorationSounds{kDecoration};
const std::span<const char* const> kPraiseVoices{kVoices};

void playStepSound(std::span<const SoundCue> table, int n) {
    for (const SoundCue& cue : table) {
        if (cue.n != n) continue;
        engine::AudioEngine& audio = engine::AudioEngine::getInstance();
        // No handle to the effect is kept, so a looping row goes on until a StopAll row ends it
        // together with the other effects.
        if (cue.file)
            audio.playEffect(cue.file, cue.loop, 1.0f, 0.0f, 1.0f);
        else
            audio.stopAllEffects();
        return;
    }
}

void playPraiseVoice() {
    // The unsigned remainder stays within the table: 37 % 15 is 7, which picks "thank you.mp3".
    const uint32_t i = engine::random::arc4random() % uint32_t(kPraiseVoices.size());
    engine::AudioEngine::getInstance().playEffect(kPraiseVoices[i], false, 1.0f, 0.0f, 1.0f);
}

engine::Node* addStarBurst(engine::Node* parent, engine::Vec2 position) {
    // The sound comes before the checks, so it is heard even when no burst can be made and null is
    // returned.
    engine::AudioEngine::getInstance().playEffect("particle.mp3", false, 1.0f, 0.0f, 1.0f);
    if (!parent) return nullptr;
    engine::ParticleSystem* burst = engine::ParticleSystem::create("starSuccess.plist");
    if (!burst) return nullptr;
    burst->setPosition(position);
    // A finished burst costs nothing: it leaves once its last star has died.
    burst->setAutoRemoveOnFinish(true);
    // The parent holds the burst until it removes itself, so a caller must not use the returned
    // pointer after that without its own reference.
    parent->addChild(burst, 0);
    burst->setGlobalZOrder(1);
    return burst;
}

}  // namespace play
