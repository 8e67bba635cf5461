#pragma once
// Sound: one looping background music track and any number of sound effects, on SDL2_mixer.
//
// Files are assets found by bare name through FileUtils' asset search path. The format (mp3,
// ogg, wav, ...) is detected from the data, not from the name. A missing or undecodable file
// is logged once per name and plays nothing (an effect then returns id 0). The device opens
// on first use; headless runs select SDL's dummy driver (useDummyDriver, or the environment
// variable SDL_AUDIODRIVER=dummy) and go through the same code.
//
// A paused background track counts as playing: isBackgroundMusicPlaying() stays true from
// playBackgroundMusic until stopBackgroundMusic, end(), or the end of a non-looping track,
// whether paused or not. So "resume if playing, else start" after a pause resumes the track
// where it was instead of restarting it.
//
// Effects are decoded once into the device's sample format and kept in a cache bounded by
// bytes (effectCacheLimit); when a new effect would pass the bound, the effects used least
// recently go first. An effect that is sounding (paused counts) and an effect the running
// scene has played looping are never dropped; they may hold the cache above its bound.
//
// Every call is recorded in the trace (music.*, effect.*, audio.end).
#include <SDL2/SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioEngine {
  public:
    static AudioEngine& getInstance();
    // Selects SDL's dummy audio driver for the rest of the process unless the environment
    // already chose one. Call before the first sound.
    static void useDummyDriver();

    void playBackgroundMusic(std::string_view file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // Plays an effect once or looping; returns its id (never 0), or 0 when nothing plays.
    // Pitch other than 1 is not supported (played at 1); pan in [-1, 1]; gain in [0, 1].
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one effect; id 0, an unknown id or an effect that has finished does nothing.
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Whether the effect with this id is still sounding (paused counts).
    bool isEffectPlaying(unsigned id) const;

    // The bound of the effect cache in bytes of decoded samples (default 8 MiB). Lowering
    // it drops what no longer fits at once.
    void setEffectCacheLimit(std::size_t bytes);
    std::size_t effectCacheLimit() const { return cacheLimit_; }
    // Bytes of decoded samples held now, and whether one file's effect is among them.
    std::size_t effectCacheBytes() const { return cacheBytes_; }
    bool isEffectCached(std::string_view file) const { return effects_.contains(file); }

    // Stops everything, frees the sounds and closes the device. A later call reopens it.
    void end();

  private:
    AudioEngine() = default;
    bool open();
    bool readAsset(std::string_view file, std::vector<std::uint8_t>& data);
    void failOnce(std::string_view file, const char* what);
    struct Effect;
    Effect* effectFor(std::string_view file);
    Mix_Chunk* decodeEffect(const std::vector<std::uint8_t>& data);
    bool isPinned(const Effect& effect) const;
    void trimCache(std::size_t incoming);

    bool open_ = false;
    bool openFailed_ = false;
    Mix_Music* music_ = nullptr;
    SDL_RWops* musicRw_ = nullptr;
    std::vector<std::uint8_t> musicData_;
    bool musicActive_ = false;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    struct Effect {
        Mix_Chunk* chunk = nullptr;  // owns its samples (one buffer, exactly their size)
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t loopScene = 0;  // serial of the scene that last played it looping
    };
    std::map<std::string, Effect, std::less<>> effects_;
    std::size_t cacheBytes_ = 0;
    std::size_t cacheLimit_ = std::size_t(8) << 20;
    std::uint64_t uses_ = 0;
    std::set<std::string, std::less<>> failed_;
    std::vector<unsigned> channelIds_;
    unsigned nextId_ = 1;
};

}  // namespace engine
