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
// Every call is recorded in the trace (music.*, effect.*, audio.end).
#include <SDL2/SDL_mixer.h>

#include <map>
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

    // Stops everything, frees the sounds and closes the device. A later call reopens it.
    void end();

  private:
    AudioEngine() = default;
    bool open();
    bool readAsset(std::string_view file, std::vector<std::uint8_t>& data);
    void failOnce(std::string_view file, const char* what);
    Mix_Chunk* chunkFor(std::string_view file);

    bool open_ = false;
    bool openFailed_ = false;
    Mix_Music* music_ = nullptr;
    SDL_RWops* musicRw_ = nullptr;
    std::vector<std::uint8_t> musicData_;
    bool musicActive_ = false;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::set<std::string, std::less<>> failed_;
    std::vector<unsigned> channelIds_;
    unsigned nextId_ = 1;
};

}  // namespace engine
