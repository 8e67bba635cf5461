#include "engine/audio/AudioEngine.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
// libasound's own error lines (a dozen on a machine without a sound card, while SDL tries
// its ALSA driver) go nowhere: the engine says in one line that there is no sound. The
// library is the one SDL loads itself; where it is not installed there is nothing to quiet.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);  // kept loaded: SDL goes on using it
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsaError);
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::useDummyDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool AudioEngine::open() {
    if (open_) return true;
    if (openFailed_) return false;
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (!driver || std::string_view(driver) != "dummy") quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_WARN("audio: no sound (SDL audio does not start: %s): the game goes on without sound",
                    SDL_GetError());
        openFailed_ = true;
        return false;
    }
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    if ((got & wanted) != wanted) ENGINE_WARN("audio: some decoders are missing: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        ENGINE_WARN("audio: no sound device (%s): the game goes on without sound", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openFailed_ = true;
        return false;
    }
    channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    open_ = true;
    return true;
}

void AudioEngine::failOnce(std::string_view file, const char* what) {
    if (failed_.insert(std::string(file)).second)
        ENGINE_WARN("audio: %s \"%.*s\"%s%s", what, static_cast<int>(file.size()), file.data(),
                    Mix_GetError()[0] ? ": " : "", Mix_GetError());
    SDL_ClearError();
}

bool AudioEngine::readAsset(std::string_view file, std::vector<std::uint8_t>& data) {
    std::string path = FileUtils::getInstance().fullPathForAsset(file);
    if (path.empty() || !FileUtils::readFile(path, data) || data.empty()) {
        failOnce(file, "missing sound");
        return false;
    }
    return true;
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    bool ok = false;
    if (open() && !failed_.contains(file)) {
        stopBackgroundMusic();
        std::vector<std::uint8_t> data;
        if (readAsset(file, data)) {
            SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
            // The stream is closed here, not by the mixer: some decoders leak it on failure.
            Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 0) : nullptr;
            if (!music) {
                failOnce(file, "cannot decode music");
                if (rw) SDL_RWclose(rw);
            } else if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
                failOnce(file, "cannot play music");
                Mix_FreeMusic(music);
                SDL_RWclose(rw);
            } else {
                music_ = music;
                musicRw_ = rw;
                musicData_ = std::move(data);  // the stream reads from it while playing
                musicActive_ = true;
                musicLoop_ = loop;
                musicPaused_ = false;
                ok = true;
            }
        }
    }
    trace::Event("music.play").str("file", file).flag("loop", loop).flag("ok", ok);
}

void AudioEngine::stopBackgroundMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        if (musicRw_) SDL_RWclose(musicRw_);
        musicRw_ = nullptr;
        musicData_.clear();
        trace::Event("music.stop");
    }
    musicActive_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (music_ && musicActive_) {
        Mix_PauseMusic();
        musicPaused_ = true;
    }
    trace::Event("music.pause");
}

void AudioEngine::resumeBackgroundMusic() {
    if (music_ && musicActive_) {
        Mix_ResumeMusic();
        musicPaused_ = false;
    }
    trace::Event("music.resume");
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!music_ || !musicActive_) return false;
    return musicPaused_ || musicLoop_ || Mix_PlayingMusic() != 0;
}

Mix_Chunk* AudioEngine::chunkFor(std::string_view file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    if (failed_.contains(file)) return nullptr;
    std::vector<std::uint8_t> data;
    if (!readAsset(file, data)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        failOnce(file, "cannot decode sound");
        return nullptr;
    }
    chunks_.emplace(std::string(file), chunk);
    return chunk;
}

unsigned AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    unsigned id = 0;
    Mix_Chunk* chunk = open() ? chunkFor(file) : nullptr;
    if (chunk) {
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
            int count = std::min(kMaxChannels, static_cast<int>(channelIds_.size()) * 2);
            channelIds_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel >= 0) {
            id = nextId_++;
            if (nextId_ == 0) nextId_ = 1;
            channelIds_[static_cast<std::size_t>(channel)] = id;
            Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
            float p = std::clamp(pan, -1.0f, 1.0f);
            Mix_SetPanning(channel, static_cast<Uint8>(p > 0 ? 255 * (1 - p) : 255),
                           static_cast<Uint8>(p < 0 ? 255 * (1 + p) : 255));
        } else {
            ENGINE_WARN("audio: no free channel for \"%.*s\"", static_cast<int>(file.size()), file.data());
        }
    }
    trace::Event("effect.play")
        .str("file", file)
        .flag("loop", loop)
        .number("pitch", pitch)
        .number("pan", pan)
        .number("gain", gain)
        .integer("id", id);
    return id;
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    if (id == 0 || !open_) return false;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void AudioEngine::stopEffect(unsigned id) {
    bool stopped = false;
    if (id != 0 && open_) {
        for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
            if (channelIds_[ch] != id) continue;
            if (Mix_Playing(static_cast<int>(ch))) {
                Mix_HaltChannel(static_cast<int>(ch));
                stopped = true;
            }
            channelIds_[ch] = 0;
            break;
        }
    }
    trace::Event("effect.stop").integer("id", id).flag("stopped", stopped);
}

void AudioEngine::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
        std::fill(channelIds_.begin(), channelIds_.end(), 0u);
    }
    trace::Event("effect.stopAll");
}

void AudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
    trace::Event("effect.pauseAll");
}

void AudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
    trace::Event("effect.resumeAll");
}

void AudioEngine::end() {
    if (open_) {
        stopBackgroundMusic();
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open_ = false;
    openFailed_ = false;
    failed_.clear();
    channelIds_.clear();
    trace::Event("audio.end");
}

}  // namespace engine
