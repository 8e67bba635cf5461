/*
 * Plays one background music stream and many short effects through SDL_mixer. The device opens at
 * the first play request; a failed open is remembered, so later requests return quietly until
 * end() resets it. An effect is decoded once into a cache bounded by bytes, then played on a mixer
 * channel; channelIds_ maps that channel to the id handed to the caller, which the stop and query
 * calls look up. Music bypasses the cache and streams from a memory buffer held until it stops.
 * File names that failed are kept in failed_ and not tried again before end().
 */
#include "engine/audio/AudioEngine.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
// The channel count starts here and doubles when no channel is free: 32, 64, 128, 256, then no
// further.
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
// libasound's own error lines (a dozen on a machine without a sound card, while SDL tries
// its ALSA driver) go nowhere: the engine says in one line that there is no sound. The
// library is the one SDL loads itself; where it is not installed there is nothing to quiet.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Has to run before SDL's audio start, since probing the ALSA driver is what prints the lines. If
// the symbol is not found, the library's own handler stays in place.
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

// The last argument 0 keeps a driver already set in the environment. It takes effect only if
// called before open(), which reads the variable.
void AudioEngine::useDummyDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Both outcomes are sticky: an open device returns at once, and a failed start is not retried, so
// the warning appears once rather than at each sound.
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
    // A missing decoder is only a warning: files of that format fail later, one by one, through
    // failOnce(), while the others still play.
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    if ((got & wanted) != wanted) ENGINE_WARN("audio: some decoders are missing: %s", Mix_GetError());
    // The buffer of 1024 frames at 44100 Hz lasts about 23 ms, which bounds how finely a sound's
    // start is timed.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        ENGINE_WARN("audio: no sound device (%s): the game goes on without sound", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openFailed_ = true;
        return false;
    }
    // Sized by what the mixer really allocated, so an index into channelIds_ is also a valid
    // channel number. Id 0 marks a channel without a handle.
    channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    open_ = true;
    return true;
}

// Marks the file as failed and warns the first time only. The error text is cleared at the end so
// that a later failure does not report this one's reason.
void AudioEngine::failOnce(std::string_view file, const char* what) {
    if (failed_.insert(std::string(file)).second)
        ENGINE_WARN("audio: %s \"%.*s\"%s%s", what, static_cast<int>(file.size()), file.data(),
                    Mix_GetError()[0] ? ": " : "", Mix_GetError());
    SDL_ClearError();
}

// An empty file counts as missing, so callers may rely on at least one byte in data.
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
        // The old music goes before the new file is read, since music_, musicRw_ and musicData_
        // hold one stream; if the new file then fails, there is silence.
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
                // The music is freed before its stream is closed, because it may still refer to
                // the stream.
                Mix_FreeMusic(music);
                SDL_RWclose(rw);
            } else {
                music_ = music;
                musicRw_ = rw;
                // Moving the vector keeps its heap block, so the address held by the stream
                // remains valid; a copy would leave the stream reading freed memory.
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

// Tears down from user to source: halt, free the music, close the stream, and only then drop the
// bytes. Calling it with no music loaded just resets the flags.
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

// Paused or looping music counts as playing without asking the mixer. Music played once turns
// false when it ends, although music_ stays loaded until the next stop.
bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!music_ || !musicActive_) return false;
    return musicPaused_ || musicLoop_ || Mix_PlayingMusic() != 0;
}

namespace {
// Bytes 4 to 7 hold the RIFF size and are skipped; the length check comes first so that neither
// comparison reads past the end.
bool isWave(const std::vector<std::uint8_t>& data) {
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WAVE", 4) == 0;
}

// The serial of the running scene, 0 when there is no director or no scene yet.
std::uint64_t runningScene() {
    return Director::exists() ? Director::instance().getSceneSerial() : 0;
}

// Converts samples through an audio stream. The stream holds back the last few hundred
// frames even when flushed, so the input is followed by 100 ms of silence and exactly the
// converted length of the input is taken out.
Uint8* convertSamples(const SDL_AudioSpec& from, const Uint8* data, Uint32 length, int rate, Uint16 format,
                      int channels, int& bytes) {
    // A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes. The
    // division below drops an incomplete last frame.
    const Uint32 inFrame = SDL_AUDIO_BITSIZE(from.format) / 8 * from.channels;
    const auto outFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    const Uint32 frames = inFrame ? length / inFrame : 0;
    if (frames == 0 || from.freq <= 0) return nullptr;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(from.format, from.channels, from.freq, format, Uint8(channels), rate);
    if (!stream) return nullptr;
    // Unsigned samples rest at mid-scale, hence 0x80 instead of 0.
    std::vector<Uint8> silence(std::size_t(from.freq / 10) * inFrame,
                               SDL_AUDIO_ISSIGNED(from.format) ? 0 : 0x80);
    bool ok = SDL_AudioStreamPut(stream, data, int(frames * inFrame)) == 0 &&
              SDL_AudioStreamPut(stream, silence.data(), int(silence.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    // For example, 11025 mono frames at 22050 Hz become 22050 frames at 44100 Hz, or 88200 bytes
    // in 16-bit stereo. What remains of the padding is discarded with the stream.
    const auto wanted = std::llround(double(frames) * rate / from.freq) * outFrame;
    bytes = ok ? int(std::min<long long>(wanted, SDL_AudioStreamAvailable(stream))) : 0;
    // Allocated with SDL_malloc because the mixer's chunk takes the block over and releases it
    // with SDL's own free.
    auto* samples = bytes > 0 ? static_cast<Uint8*>(SDL_malloc(std::size_t(bytes))) : nullptr;
    if (samples && SDL_AudioStreamGet(stream, samples, bytes) != bytes) {
        SDL_free(samples);
        samples = nullptr;
    }
    SDL_FreeAudioStream(stream);
    return samples;
}

// A WAV file converted to the device's format in one buffer of exactly the samples' size.
// The mixer's own loader converts in place in a buffer sized for the worst case of the
// conversion (up to 16 times the input, 4 times the result) and keeps that buffer.
Mix_Chunk* decodeWave(SDL_RWops* rw) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Fails when the device is not open, since there is then no format to convert to.
    if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
    SDL_AudioSpec spec;
    Uint8* wav = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 0, &spec, &wav, &length)) return nullptr;
    int bytes = 0;
    Uint8* samples = convertSamples(spec, wav, length, rate, format, channels, bytes);
    SDL_FreeWAV(wav);
    // The chunk points at the samples without copying them, so they must outlive it; if no chunk
    // is made they are freed here.
    Mix_Chunk* chunk = samples ? Mix_QuickLoad_RAW(samples, Uint32(bytes)) : nullptr;
    if (!chunk) {
        SDL_free(samples);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
    return chunk;
}
}  // namespace

// The returned chunk owns its samples, so the caller may drop data afterwards. The stream is
// closed here for both decoders, as neither is told to close it.
Mix_Chunk* AudioEngine::decodeEffect(const std::vector<std::uint8_t>& data) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return nullptr;
    // Other formats go through the mixer's decoders, which write the device's format
    // straight into a buffer grown to the samples' size.
    Mix_Chunk* chunk = isWave(data) ? decodeWave(rw) : Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return chunk;
}

// Returns null for a file that cannot be read or decoded. Use the pointer before loading another
// effect, which may evict this one.
AudioEngine::Effect* AudioEngine::effectFor(std::string_view file) {
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        if (failed_.contains(file)) return nullptr;
        std::vector<std::uint8_t> data;
        if (!readAsset(file, data)) return nullptr;
        Mix_Chunk* chunk = decodeEffect(data);
        if (!chunk) {
            failOnce(file, "cannot decode sound");
            return nullptr;
        }
        // Room is made before the new entry goes in, so it cannot be picked as its own victim.
        trimCache(chunk->alen);
        it = effects_.emplace(std::string(file), Effect{chunk, chunk->alen}).first;
        cacheBytes_ += chunk->alen;
    }
    it->second.lastUse = ++uses_;
    return &it->second;
}

// A sound looped in the running scene stays pinned even after it is stopped, until the scene
// changes. Otherwise a sound is pinned while a channel plays it, because freeing its chunk would
// cut it off. Mix_Playing is needed as well, since a finished channel still reports its last
// chunk.
bool AudioEngine::isPinned(const Effect& effect) const {
    if (effect.loopScene != 0 && effect.loopScene == runningScene()) return true;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (Mix_Playing(static_cast<int>(ch)) && Mix_GetChunk(static_cast<int>(ch)) == effect.chunk)
            return true;
    return false;
}

// Evicts the least recently used unpinned effects until the incoming bytes fit: with a limit of 10
// MB, 9 MB cached and 3 MB incoming, it goes on until at most 7 MB remain. The limit is soft:
// pinned sounds, or one sound larger than the limit, can exceed it.
void AudioEngine::trimCache(std::size_t incoming) {
    while (cacheBytes_ + incoming > cacheLimit_) {
        auto victim = effects_.end();
        for (auto it = effects_.begin(); it != effects_.end(); ++it)
            if ((victim == effects_.end() || it->second.lastUse < victim->second.lastUse) &&
                !isPinned(it->second))
                victim = it;
        if (victim == effects_.end()) return;  // everything left is pinned
        trace::Event("effect.evict")
            .str("file", victim->first)
            .integer("bytes", static_cast<long long>(victim->second.bytes));
        cacheBytes_ -= victim->second.bytes;
        Mix_FreeChunk(victim->second.chunk);
        effects_.erase(victim);
    }
}

void AudioEngine::setEffectCacheLimit(std::size_t bytes) {
    cacheLimit_ = bytes;
    if (open_) trimCache(0);
}

// Returns the handle for stopEffect() and isEffectPlaying(), or 0 when nothing was started.
unsigned AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    unsigned id = 0;
    Effect* effect = open() ? effectFor(file) : nullptr;
    if (effect) {
        Mix_Chunk* chunk = effect->chunk;
        // Here the count is of extra repeats, so 0 plays once; Mix_PlayMusic above takes 1 for
        // that.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
            int count = std::min(kMaxChannels, static_cast<int>(channelIds_.size()) * 2);
            channelIds_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel >= 0) {
            if (loop) effect->loopScene = runningScene();
            id = nextId_++;
            // Id 0 means no sound, so the counter skips it when it wraps.
            if (nextId_ == 0) nextId_ = 1;
            // Overwrites the id of the sound that used this channel before, so that old handle no
            // longer matches anything.
            channelIds_[static_cast<std::size_t>(channel)] = id;
            // Set at each play because a channel keeps the volume of its previous sound. A gain of
            // 0.5 gives 64 of 128.
            Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
            // Only the side away from the pan is lowered: 0.5 gives left 127 and right 255, and -1
            // gives left 255 and right 0.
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

// A finished sound's id stays in channelIds_ until the channel is reused, so finding it is not
// enough and the mixer is asked too.
bool AudioEngine::isEffectPlaying(unsigned id) const {
    if (id == 0 || !open_) return false;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

// An id that has finished or is unknown is harmless; the trace then shows stopped as false.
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

// Channel -1 addresses all effect channels; music is paused separately.
void AudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
    trace::Event("effect.pauseAll");
}

void AudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
    trace::Event("effect.resumeAll");
}

// Chunks are freed after playback halts and before the mixer closes. Clearing openFailed_ and
// failed_ lets the next play try the device and the files afresh. nextId_ is kept, so old handles
// do not match new sounds.
void AudioEngine::end() {
    if (open_) {
        stopBackgroundMusic();
        Mix_HaltChannel(-1);
        for (auto& [name, effect] : effects_) Mix_FreeChunk(effect.chunk);
        effects_.clear();
        cacheBytes_ = 0;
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
