/*
 * Drives the audio engine singleton through its public calls and checks returned ids, playing
 * state, trace events and cache contents, with a dummy driver in place of real sound output. The
 * first fixture writes its own small sounds into a temporary directory, so names and contents can
 * be mismatched on purpose; the second plays the build's placeholder sounds, whose lengths give
 * exact cache sizes. Engine, file search paths, director and log sink outlive a single test, so
 * what a test changes has to be put back before the next one. Trace captures are opened before the
 * calls they are to count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"
#include "support/TempDir.h"

using engine::AudioEngine;

namespace {

// The stream is a temporary, destroyed at the end of the statement; that flushes and closes the
// file, so it can be played as soon as this returns.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends the lowest byte first, as WAV requires, whatever the host's byte order: 2240 (0x8C0)
// becomes C0 08 00 00.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

// A mono 16-bit PCM WAV tone.
std::vector<std::uint8_t> wavTone(double seconds) {
    const std::uint32_t rate = 22050;
    // Truncates: 0.05 s gives 1102 samples from 1102.5, hence 2204 data bytes.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 header bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples. For 1102 samples that is 2240.
    put32(v, 36 + samples * 2);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt fields in their fixed order: chunk length 16, PCM, one channel, sample rate, bytes
    // per second, bytes per sample frame, bits per sample. They depend on each other, so a change
    // to channels or sample width must also reach the factors of 2 here and in both sizes.
    put32(v, 16);
    put16(v, 1);
    put16(v, 1);
    put32(v, rate);
    put32(v, rate * 2);
    put16(v, 2);
    put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, samples * 2);
    // The peak of 8000 stays well inside 16 bits. The value goes through int16_t first because
    // converting a negative double straight to an unsigned type is undefined.
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(v, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.05))));
    return v;
}

// MPEG-1 Layer III frames of silence (128 kbit/s, 44.1 kHz, mono): a valid mp3 stream.
std::vector<std::uint8_t> mp3Silence(int frames) {
    std::vector<std::uint8_t> v;
    for (int f = 0; f < frames; ++f) {
        std::size_t start = v.size();
        v.insert(v.end(), {0xFF, 0xFB, 0x90, 0xC0});
        // A frame of this kind is 144 * 128000 / 44100 = 417 bytes, rounded down, header included,
        // which is why the size counts from start. Each holds 1152 samples, about 26 ms, so 40
        // frames last 1.04 s and 20 last 0.52 s.
        v.resize(start + 417, 0);
    }
    return v;
}

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::useDummyDriver();
        auto& files = engine::FileUtils::getInstance();
        files.clearAssetSearchPaths();
        files.addAssetSearchPath(dir_.path());
        writeFile(dir_.file("button.mp3"), wavTone(0.05));    // wav data under an mp3 name
        writeFile(dir_.file("add oil.mp3"), mp3Silence(40));  // about 1 s
        writeFile(dir_.file("stir_1.wav"), mp3Silence(40));   // mp3 data under a wav name
        writeFile(dir_.file("bg_popcorn.mp3"), mp3Silence(20));
        writeFile(dir_.file("broken.mp3"), {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    }
    void TearDown() override {
        // Runs while dir_ still exists, so the engine is shut down before its sound files can go
        // away.
        AudioEngine::getInstance().end();
        engine::FileUtils::getInstance().clearAssetSearchPaths();
    }
    // Polls every 5 ms until done() holds, and returns false once the time is up, so a sound that
    // never ends fails the test instead of hanging it. The condition is tested before the clock,
    // so one that already holds returns true without sleeping.
    template <class F>
    static bool waitFor(F done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(AudioEngineTest, EffectsDecodeByContentAndReturnIds) {
    engine::trace::Capture trace;
    AudioEngine& audio = AudioEngine::getInstance();
    unsigned a = audio.playEffect("add oil.mp3", true);
    unsigned b = audio.playEffect("add oil.mp3", true);  // overlapping loops of one file
    unsigned c = audio.playEffect("stir_1.wav");
    unsigned d = audio.playEffect("button.mp3");
    // 0 is the id of a play that failed, so this also shows that both misnamed files were decoded.
    for (unsigned id : {a, b, c, d}) EXPECT_NE(id, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    auto plays = trace.ofType("effect.play");
    ASSERT_EQ(plays.size(), 4u);
    // Matches one unbroken piece of the event, so the order of the keys and the default pitch, pan
    // and gain are checked too.
    EXPECT_NE(
        plays[0].find("\"file\":\"add oil.mp3\",\"loop\":true,\"pitch\":1,\"pan\":0,\"gain\":1,\"id\":" +
                      std::to_string(a)),
        std::string::npos)
        << plays[0];

    // A one-shot effect ends by itself; its id then stops nothing, even once its channel is
    // reused.
    ASSERT_TRUE(waitFor([&] { return !audio.isEffectPlaying(d); }));
    audio.stopEffect(d);
    audio.stopEffect(0);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b));  // paused, not stopped
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    // The one-shot of about 1 s may have ended by itself or been stopped just now; either way it
    // must not count as playing.
    EXPECT_FALSE(audio.isEffectPlaying(c));
    EXPECT_EQ(trace.ofType("effect.stopAll").size(), 1u);
    EXPECT_EQ(trace.ofType("effect.pauseAll").size(), 1u);
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesLogOnceAndPlayNothing) {
    std::vector<std::string> warnings;
    // The text is only a view, so it is copied into the vector. The sink refers to the local
    // vector and must be replaced before this test returns.
    auto old = engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view text) {
        if (level == engine::LogLevel::Warning && text.find("audio:") == 0) warnings.emplace_back(text);
    });
    AudioEngine& audio = AudioEngine::getInstance();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("missing.mp3"), 0u);
        EXPECT_EQ(audio.playEffect("broken.mp3"), 0u);
        audio.playBackgroundMusic("broken.mp3");
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        audio.playBackgroundMusic("nothere.mp3");
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.playEffect("../etc/passwd"), 0u);
    }
    engine::setLogSink(old);
    // Fifteen failing calls use four names: missing, broken, nothere and the path that climbs out
    // of the directory. broken.mp3 fails both as effect and as music, yet warns once.
    EXPECT_EQ(warnings.size(), 4u);                 // one per file name
    EXPECT_NE(audio.playEffect("button.mp3"), 0u);  // the engine still works
}

TEST_F(AudioEngineTest, PausedMusicCountsAsPlaying) {
    engine::trace::Capture trace;
    AudioEngine& audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("bg_popcorn.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();  // entering the background
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // A track played once stops counting when it has ended.
    audio.playBackgroundMusic("bg_popcorn.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(waitFor([&] { return !audio.isBackgroundMusicPlaying(); }));

    auto plays = trace.ofType("music.play");
    // Taken before the third play below, so only the looped and the single play are counted.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].find("\"file\":\"bg_popcorn.mp3\",\"loop\":true,\"ok\":true"), std::string::npos);
    EXPECT_EQ(trace.ofType("music.pause").size(), 1u);
    EXPECT_EQ(trace.ofType("music.resume").size(), 1u);

    audio.playBackgroundMusic("bg_popcorn.mp3", true);
    audio.end();  // shutdown
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(trace.ofType("audio.end").size(), 1u);
    // Playing after end() opens the engine again, which leaves it to TearDown to shut it down once
    // more.
    EXPECT_NE(audio.playEffect("button.mp3"), 0u);  // reopens
}

// --- The effect cache, on the build's placeholder sounds (WAV tones of 22050 Hz mono) ---

namespace {

// The device opens at 44100 Hz, 16-bit stereo: 4 bytes a frame.
constexpr double kDeviceBytesPerSecond = 44100.0 * 4;
// At 176400 bytes a second a voice takes 211680 bytes and the button tone 105840. Both lengths
// must match the placeholder files.
constexpr double kVoiceSeconds = 1.2;  // each praise voice
constexpr double kToneSeconds = 0.6;   // button.mp3

class EffectCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::useDummyDriver();
        engine::Director::reset();
        // An empty running scene gives looped effects a scene to belong to.
        engine::Director::instance().runWithScene(engine::Scene::create());
        auto& files = engine::FileUtils::getInstance();
        files.clearAssetSearchPaths();
        files.addAssetSearchPath(std::string(POPCORN_BINARY_DIR) + "/assets");
    }
    void TearDown() override {
        audio().setEffectCacheLimit(defaultLimit_);
        audio().end();
        engine::FileUtils::getInstance().clearAssetSearchPaths();
        engine::Director::reset();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Steps one frame after the replacement, so that the director can make the switch before the
    // caller plays anything.
    static void enterNewScene() {
        engine::Director::instance().replaceScene(engine::Scene::create());
        engine::Director::instance().step(1.0f / 60);
    }
    // A voice's decoded size, within the resampler's edge of a few frames.
    static bool isVoiceSize(std::size_t bytes, int voices = 1) {
        // Allows 64 frames, 256 bytes, per voice: two voices must come within 512 bytes of 423360.
        // The cast to double keeps a size below the target from wrapping round.
        return std::abs(double(bytes) - voices * kVoiceSeconds * kDeviceBytesPerSecond) < voices * 64.0 * 4;
    }
    // Read when the fixture is constructed, before a test body can change the limit, and put back
    // in TearDown because the engine is shared.
    const std::size_t defaultLimit_ = AudioEngine::getInstance().effectCacheLimit();
};

const char* const kVoices[] = {"awesome.mp3", "fantastic.mp3", "superb.mp3", "wonderful.mp3"};

}  // namespace

TEST_F(EffectCacheTest, EffectsAreHeldAtTheirSizeInTheDeviceFormat) {
    EXPECT_EQ(audio().effectCacheLimit(), std::size_t(8) << 20);
    ASSERT_NE(audio().playEffect("button.mp3"), 0u);
    EXPECT_NEAR(double(audio().effectCacheBytes()), kToneSeconds * kDeviceBytesPerSecond, 64.0 * 4);
    audio().playEffect("button.mp3");  // played again: the same samples
    EXPECT_NEAR(double(audio().effectCacheBytes()), kToneSeconds * kDeviceBytesPerSecond, 64.0 * 4);
    ASSERT_NE(audio().playEffect(kVoices[0]), 0u);
    EXPECT_TRUE(isVoiceSize(audio().effectCacheBytes() - std::size_t(kToneSeconds * kDeviceBytesPerSecond)));
}

TEST_F(EffectCacheTest, TheLeastRecentlyUsedEffectsGoFirstWhenTheBoundIsPassed) {
    engine::trace::Capture trace;
    // Room for 529200 bytes: two voices fit, a third makes 635040 and forces exactly one out.
    audio().setEffectCacheLimit(std::size_t(2.5 * kVoiceSeconds * kDeviceBytesPerSecond));
    audio().playEffect(kVoices[0]);
    audio().playEffect(kVoices[1]);
    audio().playEffect(kVoices[0]);  // now the newer of the two
    // Sounding effects are not dropped, so without this stop the third voice would push the cache
    // over its bound and evict nothing.
    audio().stopAllEffects();
    ASSERT_NE(audio().playEffect(kVoices[2]), 0u);
    EXPECT_TRUE(audio().isEffectCached(kVoices[0]));
    EXPECT_FALSE(audio().isEffectCached(kVoices[1]));
    EXPECT_TRUE(audio().isEffectCached(kVoices[2]));
    EXPECT_TRUE(isVoiceSize(audio().effectCacheBytes(), 2));
    auto evicted = trace.ofType("effect.evict");
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_NE(evicted[0].find(kVoices[1]), std::string::npos) << evicted[0];

    // A dropped effect decodes again when it is played.
    audio().stopAllEffects();
    EXPECT_NE(audio().playEffect(kVoices[1]), 0u);
    EXPECT_TRUE(audio().isEffectCached(kVoices[1]));
    // Voice 0 was last played before voice 2, so it is the one to make room.
    EXPECT_FALSE(audio().isEffectCached(kVoices[0]));

    // Lowering the bound drops what no longer fits at once; what sounds stays.
    audio().setEffectCacheLimit(0);
    EXPECT_TRUE(audio().isEffectCached(kVoices[1]));
    EXPECT_TRUE(isVoiceSize(audio().effectCacheBytes()));
}

TEST_F(EffectCacheTest, SoundingEffectsAndTheRunningScenesLoopsStay) {
    // At 317520 bytes only one voice fits, so each further one puts the bound under pressure.
    audio().setEffectCacheLimit(std::size_t(1.5 * kVoiceSeconds * kDeviceBytesPerSecond));
    const unsigned loop = audio().playEffect(kVoices[0], true);
    const unsigned once = audio().playEffect(kVoices[1]);
    ASSERT_TRUE(audio().isEffectPlaying(once));
    // Both sound: the cache goes above its bound rather than cut one off.
    audio().playEffect(kVoices[2]);
    for (const char* voice : {kVoices[0], kVoices[1], kVoices[2]}) EXPECT_TRUE(audio().isEffectCached(voice));
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    EXPECT_TRUE(audio().isEffectPlaying(once));

    // The loop, stopped, still belongs to the running scene; the others may go.
    audio().stopAllEffects();
    audio().playEffect(kVoices[3]);
    // The scene's loop and the voice now sounding are both held, so the cache stays at two voices,
    // still above its bound.
    EXPECT_TRUE(audio().isEffectCached(kVoices[0]));
    EXPECT_FALSE(audio().isEffectCached(kVoices[1]));
    EXPECT_FALSE(audio().isEffectCached(kVoices[2]));
    EXPECT_TRUE(audio().isEffectCached(kVoices[3]));

    // Once another scene runs, the old scene's loop is an effect like the others.
    audio().stopAllEffects();
    enterNewScene();
    // Voices 0 and 3 are both silent and free to go; dropping just one would leave 423360 bytes,
    // still too many.
    const unsigned paused = audio().playEffect(kVoices[1]);
    EXPECT_FALSE(audio().isEffectCached(kVoices[0]));
    EXPECT_FALSE(audio().isEffectCached(kVoices[3]));
    EXPECT_TRUE(audio().isEffectCached(kVoices[1]));

    // A paused effect counts as sounding.
    audio().pauseAllEffects();
    audio().playEffect(kVoices[2]);
    audio().playEffect(kVoices[3]);
    EXPECT_TRUE(audio().isEffectCached(kVoices[1]));
    EXPECT_TRUE(audio().isEffectPlaying(paused));
}
